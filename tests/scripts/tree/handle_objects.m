% Handle objects in kdsh itself, on the root: with DoubleHandles off the
% commands hand out "handle" objects and take them back.

feature('DoubleHandles', 0);

% handles-1: findobj gives handle objects; the host sees class and size.
r = findobj();
check('handles-1 class', class(r), 'handle');
check('handles-1 size', size(r), [1 1]);
check('handles-1 nothing', size(findobj('Type', 'figure')), [0 1]);
check('handles-1 its number', double(r), 0);
assert(isequal(findobj(r, 'flat'), r), 'handles-1 a handle start');

% handles-2: get, set, ishandle and the root's refusal to go.
check('handles-2 get', get(r, 'Type'), 'root');
set(r, 'Tag', 'top');
check('handles-2 set', get(0, 'Tag'), 'top');
set(r, 'Tag', '');
check('handles-2 ishandle', ishandle([r; r]), [true; true]);
expect_error('handles-2 delete', @() delete(r), '', 'Root object may not be deleted');
setappdata(r, 'me', r);
s = get(0, 'ApplicationData');
assert(isequal(s.me, r), 'handles-2 kept as a value');
rmappdata(r, 'me');

% handles-3: arrays of them.
pair = [r r];
check('handles-3 row', size(pair), [1 2]);
check('handles-3 column', size(pair'), [2 1]);
assert(isequal(pair(2), r) && all(pair == r), 'handles-3 the same object');
pair(4) = r;
check('handles-3 a gap', ishandle(pair), logical([1 1 0 1]));
pair([2 3]) = [];
check('handles-3 deleted', size(pair), [1 2]);
c = {r, 'x'};
assert(isequal(c{1}, r), 'handles-3 in a cell');

% handles-4: DoubleHandles on again gives doubles.
feature('DoubleHandles', 1);
check('handles-4 doubles', findobj(), 0);
