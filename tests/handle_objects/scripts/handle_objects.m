% With the feature DoubleHandles off, handles reach the host as "handle"
% objects, and every command that takes handles takes them.  The objects
% are made (as doubles) before the switch; kdtest_request (h) asks for h's
% ButtonDownFcn as a window event would.

f = kdtest_object('figure', 'Parent', 0, 'Tag', 'fig');
a = kdtest_object('axes', 'Parent', f, 'Tag', 'ax');
a2 = kdtest_object('axes', 'Parent', f, 'Tag', 'ax2');
l1 = kdtest_object('line', 'Parent', a, 'Tag', 'one');
l2 = kdtest_object('line', 'Parent', a, 'Tag', 'two');
feature('DoubleHandles', 0);

% objects-1: findobj hands out handle objects, a column.
h = findobj('Tag', 'one');
check('objects-1 class', class(h), 'handle');
check('objects-1 one', size(h), [1 1]);
check('objects-1 the handle', double(h), l1);
lines = findobj(a, 'Type', 'line');
check('objects-1 two lines', size(lines), [2 1]);
check('objects-1 top first', double(lines), [l2; l1]);
check('objects-1 a handle start', double(findobj(lines, 'flat', 'Tag', 'two')), l2);
none = findobj('Tag', 'none');
check('objects-1 nothing', size(none), [0 1]);
check('objects-1 nothing is handles too', class(none), 'handle');
feature('DoubleHandles', 1);
check('objects-1 doubles again', findobj('Tag', 'one'), l1);
feature('DoubleHandles', 0);

% objects-2: the host's own operations on them.
assert(isequal(lines(2), h), 'objects-2 indexing');
assert(lines(1) == findobj('Tag', 'two'), 'objects-2 the same object');
assert(lines(1) ~= lines(2), 'objects-2 different objects');
check('objects-2 equality by element', [h h] == lines(2), logical([1 1]));
both = [lines(2) lines(1)];
check('objects-2 concatenated', size(both), [1 2]);
check('objects-2 in order', double(both), [l1 l2]);
assert(isequal(both', flipud_(lines)), 'objects-2 transposed');
assert(~isequal(h, lines(1)), 'objects-2 not equal');
c = {h, 'x'};
assert(isequal(c{1}, h), 'objects-2 in a cell');
s.line = h;
assert(isequal(s.line, h), 'objects-2 in a structure');
grown = h;
grown(3) = lines(1);
check('objects-2 grown', size(grown), [1 3]);
check('objects-2 a gap is no object', double(grown), [l1 -1 l2]);
grown(2) = [];
check('objects-2 deleted', double(grown), [l1 l2]);
check('objects-2 empty', isempty(lines([])), true);
expect_error('objects-2 no numbers inside', 'x = findobj(''Tag'', ''one''); x(2) = 5;', ...
             'VORMEL:invalidConversion', 'Conversion to handle from double is not possible.');
expect_error('objects-2 no mixing', '[findobj(''Tag'', ''one''), 1]', 'VORMEL:catenate:classMismatch', ...
             'Arrays of class handle and double cannot be concatenated.');

% objects-3: get and set; handle-valued properties come back as objects.
check('objects-3 get', get(h, 'Tag'), 'one');
set(h, 'Tag', 'uno');
check('objects-3 set', get(l1, 'Tag'), 'uno');
set(lines, 'UserData', 5);
check('objects-3 get of two', get(lines, 'UserData'), {5; 5});
p = get(h, 'Parent');
check('objects-3 parent class', class(p), 'handle');
assert(isequal(p, findobj('Tag', 'ax')), 'objects-3 the parent');
check('objects-3 children', double(get(p, 'Children')), [l2; l1]);
set(h, 'Parent', findobj('Tag', 'ax2'));
check('objects-3 moved', get(l1, 'Parent'), findobj('Tag', 'ax2'));
set(h, 'Parent', p);
check('objects-3 moved back on top', double(get(p, 'Children')), [l1; l2]);
set(p, 'Children', flipud_(get(p, 'Children')));
check('objects-3 children reordered', double(get(p, 'Children')), [l2; l1]);
set(0, 'CurrentFigure', findobj('Tag', 'fig'));
check('objects-3 current figure', double(get(0, 'CurrentFigure')), f);
setappdata(h, 'k', 1);
check('objects-3 application data', get(l1, 'ApplicationData'), struct('k', 1));
rmappdata(h, 'k');
waitfor(h, 'Tag', 'uno');
reset(lines(1));
check('objects-3 reset', get(l2, 'Tag'), '');

% objects-4: copyobj takes them and gives them.
copies = copyobj(h, [p findobj('Tag', 'ax2')]);
check('objects-4 class', class(copies), 'handle');
check('objects-4 two copies', size(copies), [2 1]);
check('objects-4 the copy', get(copies(1), 'Tag'), 'uno');
assert(isequal(get(copies(2), 'Parent'), findobj('Tag', 'ax2')), 'objects-4 the second parent');

% objects-5: ishandle and delete; a deleted object's handle object is no
% longer valid.
check('objects-5 alive', ishandle(copies), [true; true]);
delete(copies(1));
check('objects-5 one gone', ishandle(copies), [false; true]);
check('objects-5 no number', double(copies(1)), -1);
expect_error('objects-5 get', @() get(copies(1), 'Tag'), '', 'Invalid handle');
expect_error('objects-5 set', @() set(copies(1), 'Tag', 'x'), '', 'Invalid handle');
expect_error('objects-5 findobj', @() findobj(copies, 'Tag', 'x'), '', 'Invalid handle');
expect_error('objects-5 copyobj', @() copyobj(copies(1), p), '', 'Invalid handle');
expect_error('objects-5 the root', @() delete(findobj(0, 'flat')), '', 'Root object may not be deleted');
delete(copies);
check('objects-5 both gone', ishandle(copies), [false; false]);
check('objects-5 not in the tree', numel(findobj('Tag', 'uno')), 1);

% objects-6: a callback receives its object as a handle object, and so
% does the root's CallbackObject while it runs.
set(h, 'ButtonDownFcn', @remember);
kdtest_request(h);
seen = get(0, 'ApplicationData');
check('objects-6 class', class(seen.src), 'handle');
assert(isequal(seen.src, h), 'objects-6 the object');
assert(isequal(seen.current, h), 'objects-6 the callback object');
check('objects-6 empty event data', seen.evt, []);
check('objects-6 given back', get(0, 'CallbackObject'), []);

function remember(src, evt)
    setappdata(0, 'src', src);
    setappdata(0, 'evt', evt);
    setappdata(0, 'current', get(0, 'CallbackObject'));
end

function r = flipud_(x)
    r = x(end:-1:1);
end
