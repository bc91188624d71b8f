% Property names on the root: case, unique abbreviations, the tie-break,
% unknown and ambiguous names, read-only properties.

% lookup-1: case does not matter and a unique prefix is enough.
set(0, 'tag', 'first');
assert(strcmp(get(0, 'TAG'), 'first'), 'lookup-1 case');
assert(strcmp(get(0, 'Ta'), 'first'), 'lookup-1 prefix');
assert(strcmp(get(0, 'vis'), 'on'), 'lookup-1 vis');
assert(strcmp(get(0, 'Type'), 'root'), 'lookup-1 Type reads as the class name');

% lookup-2: a run whose hidden ends drop out resolves to the public record
% left (CLimInclude is hidden, Clipping public).
assert(strcmp(get(0, 'cl'), 'on'), 'lookup-2 cl is Clipping');
set(0, 'cl', 'off');
assert(strcmp(get(0, 'Clipping'), 'off'), 'lookup-2 set through cl');
assert(strcmp(get(0, 'CLimInclude'), 'on'), 'lookup-2 CLimInclude untouched');
set(0, 'Clipping', 'on');

% lookup-3: a prefix that matches two or more public names is ambiguous,
% however the run lies in the table.
amb = {'c', 'b', 'bu', 'se', 'sel', 'h', 'u'};
for k = 1:numel(amb)
    expect_error(['lookup-3 get ' amb{k}], sprintf('get(0, ''%s'')', amb{k}), '', ...
                 sprintf('Ambiguous root property: ''%s''', amb{k}));
    expect_error(['lookup-3 set ' amb{k}], sprintf('set(0, ''%s'', 1)', amb{k}), '', ...
                 sprintf('Ambiguous root property: ''%s''', amb{k}));
end

% lookup-4: unknown names, also through the cell and structure forms.
expect_error('lookup-4 get', 'get(0, ''Colour'')', '', 'Invalid root property: ''Colour''');
expect_error('lookup-4 set', 'set(0, ''Colour'', 1)', '', 'Invalid root property: ''Colour''');
expect_error('lookup-4 cell', 'set(0, {''Tag'', ''Nope''}, {''a'', 1})', '', 'Invalid root property: ''Nope''');
expect_error('lookup-4 struct', 'set(0, struct(''Nope'', 1))', '', 'Invalid root property: ''Nope''');
expect_error('lookup-4 longer than the name', 'get(0, ''Visibleness'')', '', ...
             'Invalid root property: ''Visibleness''');

% lookup-5: read-only properties refuse a value and keep theirs.
expect_error('lookup-5 Type', 'set(0, ''Type'', ''figure'')', '', ...
             'Attempt to modify read-only root property: ''Type''');
expect_error('lookup-5 BeingDeleted', 'set(0, ''BeingDeleted'', ''on'')', '', ...
             'Attempt to modify read-only root property: ''BeingDeleted''');
expect_error('lookup-5 ApplicationData', 'set(0, ''ApplicationData'', 1)', '', ...
             'Attempt to modify read-only root property: ''ApplicationData''');
assert(strcmp(get(0, 'Type'), 'root'), 'lookup-5 Type unchanged');
assert(strcmp(get(0, 'BeingDeleted'), 'off'), 'lookup-5 BeingDeleted');

% lookup-6: bad values are refused with the property error and leave the
% value as it was.
set(0, 'Visible', 'on');
bad = {'''Visible'', ''maybe''', '''Visible'', NaN', '''Visible'', 5', '''HandleVisibility'', ''sometimes''', ...
       '''BusyAction'', {}', '''Parent'', 0', '''Parent'', []', '''Parent'', Inf', '''Parent'', NaN', ...
       '''Parent'', ''abc'''};
props = {'Visible', 'Visible', 'Visible', 'HandleVisibility', 'BusyAction', 'Parent', 'Parent', 'Parent', ...
         'Parent', 'Parent'};
for k = 1:numel(bad)
    expect_error(['lookup-6 ' bad{k}], ['set(0, ' bad{k} ')'], '', ...
                 sprintf('Bad value for root property: ''%s''', props{k}));
end
assert(strcmp(get(0, 'Visible'), 'on'), 'lookup-6 Visible unchanged');
assert(isempty(get(0, 'Parent')), 'lookup-6 the root has no parent');

% lookup-7: converters' own messages.
expect_error('lookup-7 Tag number', 'set(0, ''Tag'', 5)', '', 'Value must be a string');
expect_error('lookup-7 Tag NaN', 'set(0, ''Tag'', NaN)', '', 'Value must be a string');
expect_error('lookup-7 Tag two rows', 'set(0, ''Tag'', [''ab''; ''cd''])', '', 'Value must be a single-line string');
expect_error('lookup-7 UIContextMenu', 'set(0, ''UIContextMenu'', 0)', '', 'Handle must be a uicontextmenu');
expect_error('lookup-7 Children', 'set(0, ''Children'', 5)', '', 'Children may only be set to a permutation of itself');
expect_error('lookup-7 Children NaN', 'set(0, ''Children'', NaN)', '', 'Children may only be set to a permutation of itself');
expect_error('lookup-7 Children text', 'set(0, ''Children'', {1})', '', 'Children may only be set to a permutation of itself');
set(0, 'Children', []);
set(0, 'UIContextMenu', []);
assert(isempty(get(0, 'UIContextMenu')), 'lookup-7 no context menu');
assert(isempty(get(0, 'Children')) && size(get(0, 'Children'), 2) == 1, 'lookup-7 Children is a column');
assert(strcmp(get(0, 'Tag'), 'first'), 'lookup-7 Tag unchanged');
set(0, 'Tag', '');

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
