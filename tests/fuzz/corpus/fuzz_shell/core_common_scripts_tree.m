% Parents, children and context menus of real objects.  kdfuzz_object
% (class, pairs...) makes an object as a creation command does.

f = kdfuzz_object('figure', 'Parent', 0);
a = kdfuzz_object('axes', 'Parent', f);
l1 = kdfuzz_object('line', 'Parent', a);
l2 = kdfuzz_object('line', 'Parent', a);
l3 = kdfuzz_object('line', 'Parent', a);

% tree-1: Parent reads back; the newest child is on top of the stacking order.
assert(get(l1, 'Parent') == a && get(a, 'Parent') == f && get(f, 'Parent') == 0, 'tree-1 parents');
assert(isequal(get(a, 'Children'), [l3; l2; l1]), 'tree-1 children, newest first');
assert(isequal(get(0, 'Children'), f), 'tree-1 the root holds the figure');

% tree-2: parent rules by class.
expect_error('tree-2 line under figure', @() set(l1, 'Parent', f), '', 'Bad value for line property: ''Parent''');
expect_error('tree-2 axes under root', @() set(a, 'Parent', 0), '', 'Bad value for axes property: ''Parent''');
expect_error('tree-2 figure under axes', @() set(f, 'Parent', a), '', 'Bad value for figure property: ''Parent''');
expect_error('tree-2 dead parent', @() set(l1, 'Parent', 12345), '', 'Bad value for line property: ''Parent''');
expect_error('tree-2 two parents', @() set(l1, 'Parent', [a a]), '', 'Bad value for line property: ''Parent''');
assert(get(l1, 'Parent') == a, 'tree-2 parent unchanged');

% tree-3: an object never goes below itself or below one of its descendants.
cm = kdfuzz_object('uicontextmenu', 'Parent', f);
m1 = kdfuzz_object('uimenu', 'Parent', cm);
m2 = kdfuzz_object('uimenu', 'Parent', m1);
m3 = kdfuzz_object('uimenu', 'Parent', m2);
expect_error('tree-3 itself', @() set(m1, 'Parent', m1), '', 'Bad value for uimenu property: ''Parent''');
expect_error('tree-3 child', @() set(m1, 'Parent', m2), '', 'Bad value for uimenu property: ''Parent''');
expect_error('tree-3 grandchild', @() set(m1, 'Parent', m3), '', 'Bad value for uimenu property: ''Parent''');
assert(get(m1, 'Parent') == cm && get(m2, 'Parent') == m1 && get(m3, 'Parent') == m2, 'tree-3 tree unchanged');
set(m3, 'Parent', m1);
assert(get(m3, 'Parent') == m1 && isequal(get(m1, 'Children'), [m3; m2]), 'tree-3 a legal move');

% tree-4: moving a line to another axes.
a2 = kdfuzz_object('axes', 'Parent', f);
set(l2, 'Parent', a2);
assert(isequal(get(a, 'Children'), [l3; l1]) && isequal(get(a2, 'Children'), l2), 'tree-4 moved');
set(l2, 'Parent', a);
assert(isequal(get(a, 'Children'), [l2; l3; l1]), 'tree-4 moved back, on top');

% tree-5: Children takes a permutation of the visible children.
set(a, 'Children', [l1; l3; l2]);
assert(isequal(get(a, 'Children'), [l1; l3; l2]), 'tree-5 reordered');
set(a, 'Children', [l2 l1 l3]);
assert(isequal(get(a, 'Children'), [l2; l1; l3]), 'tree-5 a row works too');
msg = 'Children may only be set to a permutation of itself';
expect_error('tree-5 one left out', @() set(a, 'Children', [l1; l2]), '', msg);
expect_error('tree-5 a stranger', @() set(a, 'Children', [l1; l2; a2]), '', msg);
expect_error('tree-5 twice', @() set(a, 'Children', [l1; l2; l2]), '', msg);
expect_error('tree-5 dead', @() set(a, 'Children', [l1; l2; 12345]), '', msg);
expect_error('tree-5 NaN', @() set(a, 'Children', [l1; l2; NaN]), '', msg);
expect_error('tree-5 empty', @() set(a, 'Children', []), '', msg);
assert(isequal(get(a, 'Children'), [l2; l1; l3]), 'tree-5 order unchanged');

% tree-6: hidden handles are left out of Children and need not be listed.
set(l3, 'HandleVisibility', 'off');
assert(isequal(get(a, 'Children'), [l2; l1]), 'tree-6 hidden child left out');
set(a, 'Children', [l1; l2]);
assert(isequal(get(a, 'Children'), [l1; l2]), 'tree-6 permutation of the visible ones');
set(l3, 'HandleVisibility', 'callback');
assert(isequal(get(a, 'Children'), [l1; l2]), 'tree-6 callback visibility outside callbacks');
set(l3, 'HandleVisibility', 'on');
assert(numel(get(a, 'Children')) == 3, 'tree-6 visible again');

% tree-7: a context menu must be a uicontextmenu of the same figure.
set(l1, 'UIContextMenu', cm);
assert(get(l1, 'UIContextMenu') == cm, 'tree-7 set');
f2 = kdfuzz_object('figure', 'Parent', 0);
cm2 = kdfuzz_object('uicontextmenu', 'Parent', f2);
expect_error('tree-7 other figure', @() set(l1, 'UIContextMenu', cm2), '', ...
             'An object and its uicontextmenu must be in the same figure');
expect_error('tree-7 not a menu', @() set(l1, 'UIContextMenu', l2), '', 'Handle must be a uicontextmenu');
expect_error('tree-7 dead', @() set(l1, 'UIContextMenu', 12345), '', 'Handle must be a uicontextmenu');
assert(get(l1, 'UIContextMenu') == cm, 'tree-7 unchanged');
set(l1, 'UIContextMenu', []);
assert(isempty(get(l1, 'UIContextMenu')), 'tree-7 cleared');

% tree-8: Type names the class; defaults for classes that cannot live below.
assert(strcmp(get(l1, 'Type'), 'line') && strcmp(get(cm, 'Type'), 'uicontextmenu'), 'tree-8 Type');
expect_error('tree-8 axes default on a line', @() get(l1, 'DefaultAxesTag'), '', ...
             'Invalid default property for line property: ''DefaultAxesTag''');
expect_error('tree-8 figure default on an axes', @() set(a, 'DefaultFigureTag', 'x'), '', ...
             'Invalid default property for axes property: ''DefaultFigureTag''');
expect_error('tree-8 factory off the root', @() get(f, 'FactoryLineTag'), '', ...
             'Factory properties can only be queried on root object');
delete(f);
delete(f2);
assert(isempty(get(0, 'Children')), 'tree-8 all gone');

% check(name, got, want): got must equal want, class included.  A failure
% is an error test:failed naming the case.
function check(name, got, want)
    if ~isequal(got, want) || ~strcmp(class(got), class(want))
        error('test:failed', '%s: got %s (%s), want %s (%s)', name, describe(got), class(got), ...
              describe(want), class(want));
    end
end

function s = describe(v)
    if ischar(v)
        s = ['''' v ''''];
    elseif isnumeric(v) || islogical(v)
        s = ['[' sprintf('%g ', v) ']'];
    else
        s = class(v);
    end
end

% expect_error(name, code, id, message): code must raise an error with the
% identifier id ('' for none) and, when given, the message.  code is text,
% run by eval in a workspace of its own, or a function handle, called
% without arguments.  A failure is an error test:failed naming the case.
function expect_error(name, code, id, message)
    try
        if ischar(code)
            run_isolated(code);
        else
            code();
        end
    catch err
        if ~strcmp(err.identifier, id)
            error('test:failed', '%s: identifier ''%s'', want ''%s'' (message: %s)', name, ...
                  err.identifier, id, err.message);
        end
        if nargin > 3 && ~strcmp(err.message, message)
            error('test:failed', '%s: message ''%s'', want ''%s''', name, err.message, message);
        end
        return
    end
    error('test:failed', '%s: no error was raised', name);
end

% Keeps the names of expect_error's own variables out of reach of the code.
function run_isolated(code)
    eval(code);
end
