% Application data: setappdata and rmappdata keep named values in an
% object's ApplicationData.

f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
l = kdtest_object('line', 'Parent', a);

% appdata-1: a second set of a name replaces the value, keeping one field.
setappdata(l, 'a', 1);
setappdata(l, 'a', 2);
s = get(l, 'ApplicationData');
check('appdata-1 one field', fieldnames(s), {'a'});
check('appdata-1 second value', s.a, 2);

% appdata-2: names add fields in order; values are copies.
v = [1 2 3];
setappdata(l, 'b', v);
v(1) = 9;
s = get(l, 'ApplicationData');
check('appdata-2 fields', fieldnames(s), {'a'; 'b'});
check('appdata-2 a copy', s.b, [1 2 3]);
setappdata(l, 'c', {'x', struct('y', 1)});
s = get(l, 'ApplicationData');
check('appdata-2 any value', s.c{2}.y, 1);

% appdata-3: removal, and a name that is not there.
rmappdata(l, 'a');
s = get(l, 'ApplicationData');
check('appdata-3 removed', fieldnames(s), {'b'; 'c'});
expect_error('appdata-3 missing', @() rmappdata(l, 'a'), '', 'Invalid line user property: ''a''');
expect_error('appdata-3 never there', @() rmappdata(f, 'b'), '', 'Invalid figure user property: ''b''');

% appdata-4: names must be text of at most 63 characters that can name a field.
long = repmat('x', 1, 64);
expect_error('appdata-4 64 characters', @() setappdata(l, long, 1), '', ...
             ['Invalid line user property: ''' repmat('x', 1, 63) '''']);
setappdata(l, repmat('y', 1, 63), 1);
s = get(l, 'ApplicationData');
assert(isfield(s, repmat('y', 1, 63)), 'appdata-4 63 characters');
expect_error('appdata-4 number', @() setappdata(l, 5, 1), '', 'Invalid line user property: ''''');
expect_error('appdata-4 empty', @() setappdata(l, '', 1), '', 'Invalid line user property: ''''');
expect_error('appdata-4 not a field name', @() setappdata(l, '1st', 1), '', 'Invalid line user property: ''1st''');
expect_error('appdata-4 remove by number', @() rmappdata(l, 7), '', 'Invalid line user property: ''''');
s = get(l, 'ApplicationData');
check('appdata-4 nothing changed', numel(fieldnames(s)), 3);

% appdata-5: handles and argument counts.
expect_error('appdata-5 dead handle', @() setappdata(12345, 'a', 1), '', 'Invalid object handle');
expect_error('appdata-5 text handle', @() setappdata('x', 'a', 1), '', 'Value must be a handle');
try
    setappdata(l, 'a');
    error('test:failed', 'appdata-5 two arguments');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
end

% appdata-6: the data goes with the object.
delete(f);
assert(isempty(get(0, 'Children')), 'appdata-6 deleted');
