% The forms of set and get on the root: pairs, cells, structures, vectors
% of handles, empty handles, outputs, and every argument error.

% forms-1: pairs in order; the last one of a name wins.
set(0, 'Tag', 'a', 'Tag', 'b', 'Visible', 'off');
assert(strcmp(get(0, 'Tag'), 'b') && strcmp(get(0, 'Visible'), 'off'), 'forms-1 pairs');
set(0, 'Visible', 'on');

% forms-2: a names cell with a values cell; one row serves every handle,
% one row per handle otherwise.
set(0, {'Tag', 'HitTest'}, {'c', 'off'});
assert(strcmp(get(0, 'Tag'), 'c') && strcmp(get(0, 'HitTest'), 'off'), 'forms-2 cells');
set([0 0], {'Tag'}, {'first'; 'second'});
assert(strcmp(get(0, 'Tag'), 'second'), 'forms-2 one row per handle, in handle order');
set(0, 'HitTest', 'on');

% forms-3: a structure stands for its fields, element by element; after an
% odd run of strings it is the value of the last name.
s = struct('Tag', {'e1', 'e2'}, 'Visible', {'off', 'on'});
set(0, s);
assert(strcmp(get(0, 'Tag'), 'e2') && strcmp(get(0, 'Visible'), 'on'), 'forms-3 structure');
u = struct('x', 1, 'y', 'two');
set(0, 'UserData', u);
v = get(0, 'UserData');
assert(isstruct(v) && v.x == 1 && strcmp(v.y, 'two'), 'forms-3 structure as a value');
set(0, 'Tag', 'p', struct('HitTest', 'off'));
assert(strcmp(get(0, 'HitTest'), 'off'), 'forms-3 structure after an even run');
set(0, 'HitTest', 'on', 'UserData', []);
assert(isempty(get(0, 'UserData')), 'forms-3 UserData emptied');

% forms-4: the shapes of get's result.
assert(ischar(get(0, 'Tag')), 'forms-4 one handle, one name: the value');
c = get([0 0], 'Tag');
assert(iscell(c) && isequal(size(c), [2 1]), 'forms-4 two handles: 2x1 cell');
c = get(0, {'Tag'});
assert(iscell(c) && isequal(size(c), [1 1]), 'forms-4 a names cell: 1x1 cell');
c = get([0 0], {'Tag', 'Visible', 'Type'});
assert(isequal(size(c), [2 3]) && strcmp(c{2, 3}, 'root'), 'forms-4 2x3 cell');
x = get([], 'Tag');
assert(isempty(x) && isnumeric(x), 'forms-4 no handles, a name: empty double');
x = get([], {'Tag'});
assert(isempty(x) && iscell(x), 'forms-4 no handles, a names cell: empty cell');
g = get(0);
assert(isstruct(g) && strcmp(g.Type, 'root') && isfield(g, 'Children'), 'forms-4 all properties');
assert(~isfield(g, 'HelpTopicKey') && ~isfield(g, 'ApplicationData'), 'forms-4 hidden ones stay hidden');
g2 = get([0 0]);
assert(isstruct(g2) && isequal(size(g2), [2 1]) && strcmp(g2(2).Type, 'root'), 'forms-4 structure array');
x = set([]);
assert(isempty(x) && isnumeric(x), 'forms-4 set of no handles');
set([], 'Tag', 'ignored');
assert(strcmp(get(0, 'Tag'), 'p'), 'forms-4 nothing set without handles');

% forms-5: settable values.
v = set(0, 'Visible');
assert(iscell(v) && isequal(v, {'on'; 'off'}), 'forms-5 enumeration words');
v = set(0, 'Interruptible');
assert(isequal(v, {'on'; 'off'}), 'forms-5 hidden words left out');
v = set(0, 'Tag');
assert(iscell(v) && isempty(v), 'forms-5 no fixed set');
s = set(0);
assert(isstruct(s) && isfield(s, 'Visible') && ~isfield(s, 'Type') && ~isfield(s, 'BeingDeleted'), ...
       'forms-5 settable properties only');
assert(isequal(s.HandleVisibility, {'on'; 'callback'; 'off'}), 'forms-5 words of each');
expect_error('forms-5 read-only', 'set(0, ''Type'')', '', 'Attempt to modify read-only root property: ''Type''');

% forms-6: argument errors of set.
expect_error('forms-6 vector listing', 'set([0 0])', '', 'Vector of handles not permitted for set(h)');
expect_error('forms-6 vector info', 'set([0 0], ''Visible'')', '', ...
             'Handle must be a scalar when using set to retrieve information');
expect_error('forms-6 lone value', 'set(0, 5)', '', 'Invalid parameter/value pair arguments');
expect_error('forms-6 missing value', 'set(0, ''Tag'', ''a'', ''Visible'')', '', ...
             'Invalid parameter/value pair arguments');
expect_error('forms-6 value first', 'set(0, 5, ''Tag'', ''a'')', '', 'Invalid parameter/value pair arguments');
expect_error('forms-6 cell sizes', 'set(0, {''Tag''}, {''a'', ''b''})', '', ...
             'Size mismatch in Param Cell / Value Cell pair');
expect_error('forms-6 cell rows', 'set(0, {''Tag'', ''Visible''}, {''a''; ''on''})', '', ...
             'Value cell array handle dimension must match handle vector length');
expect_error('forms-6 cell columns', 'set([0 0], {''Tag'', ''Visible''}, {''a''; ''b''})', '', ...
             'Value cell array must have one value for each property specified');
expect_error('forms-6 empty name', 'set(0, {''Tag'', ''''}, {''a'', ''b''})', '', ...
             'Empty cells not allowed in cell array of parameter names');
expect_error('forms-6 numeric name', 'set(0, {''Tag'', 5}, {''a'', ''b''})', '', ...
             'Empty cells not allowed in cell array of parameter names');
expect_error('forms-6 dead handle', 'set(12345, ''Tag'', ''a'')', '', 'Invalid handle');
expect_error('forms-6 dead in a vector', 'set([0 12345], ''Tag'', ''a'')', '', 'Invalid handle');
expect_error('forms-6 text handle', 'set(''abc'', ''Tag'', ''a'')', '', 'Value must be a handle');
assert(strcmp(get(0, 'Tag'), 'p'), 'forms-6 nothing set by a refused command');

% forms-7: argument errors of get.
expect_error('forms-7 vector listing', 'get([0 0])', '', ...
             'Vector of handles not permitted for get(H) with no left hand side');
expect_error('forms-7 numeric name', 'get(0, 5)', '', 'Invalid property name');
expect_error('forms-7 empty name in cell', 'get(0, {''Tag'', ''''})', '', 'Invalid property name');
expect_error('forms-7 number in cell', 'get(0, {''Tag'', 5})', '', 'Invalid property name');
expect_error('forms-7 dead handle', 'get(12345, ''Tag'')', '', 'Invalid handle');
expect_error('forms-7 NaN handle', 'get(NaN, ''Tag'')', '', 'Invalid handle');
expect_error('forms-7 Inf handle', 'get([0 Inf], ''Tag'')', '', 'Invalid handle');
expect_error('forms-7 cell handle', 'get({0}, ''Tag'')', '', 'Invalid handle');
expect_error('forms-7 too many', 'get(0, ''Tag'', ''Visible'')', 'VORMEL:maxrhs', 'Too many input arguments.');
set(0, 'Tag', '');
