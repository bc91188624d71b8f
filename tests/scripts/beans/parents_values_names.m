% Bean objects' parents, numeric values and class names, as a user meets them.
hregister('gizmo', 'bean', 'com.quintaris.beans.SampleBean');

% parents-1: an empty Parent detaches the object from the root.
a = hcreate('gizmo');
assert(any(get(0, 'Children') == a), 'parents-1 under the root');
set(a, 'Parent', []);
assert(isempty(get(a, 'Parent')) || get(a, 'Parent') == -1, 'parents-1 no parent');
assert(~any(get(0, 'Children') == a), 'parents-1 gone from the root''s children');
set(a, 'Parent', 0);
assert(get(a, 'Parent') == 0, 'parents-1 back under the root');

% parents-2: a bean may not become its own ancestor.
b = hcreate('gizmo', 'Parent', a);
c = hcreate('gizmo', 'Parent', b);
for bad = {a, c}
    try
        set(a, 'Parent', bad{1});
        error('test:failed', 'parents-2 a cycle must be refused');
    catch err
        assert(~strcmp(err.identifier, 'test:failed'), err.message);
        assert(~isempty(strfind(err.message, 'Bad value for')), ['parents-2 message: ' err.message]);
    end
end
assert(get(a, 'Parent') == 0 && get(b, 'Parent') == a && get(c, 'Parent') == b, 'parents-2 tree unchanged');

% parents-3: a bean tree goes through a structure and back, under the root
% and under another bean, with 'convert' too.
s = handle2struct(a);
for args = {{0}, {0, 'convert'}, {c}}
    h = struct2handle(s, args{1}{:});
    assert(strcmp(get(h, 'Type'), 'gizmo'), 'parents-3 type');
    assert(get(h, 'Parent') == args{1}{1}, 'parents-3 parent');
    kid = get(h, 'Children');
    assert(numel(kid) == 1 && strcmp(get(kid, 'Type'), 'gizmo'), 'parents-3 child made');
    assert(numel(get(kid, 'Children')) == 1, 'parents-3 grandchild made');
    delete(h);
end
delete(a);

% values-1: an int property refuses NaN, infinities and fractions with a
% warning, as it refuses negative values.
g = hcreate('gizmo', 'Width', 20);
for bad = {NaN, Inf, -Inf, 0.5, -1}
    lastwarn('');
    try
        set(g, 'Width', bad{1});
    catch
    end
    assert(get(g, 'Width') == 20, sprintf('values-1 %g refused', bad{1}));
    assert(strcmp(lastwarn, 'Property value must be an integer >= 0'), ['values-1 warning: ' lastwarn]);
end
set(g, 'Width', 30);
assert(get(g, 'Width') == 30, 'values-1 a good value still goes in');
delete(g);

% names-1: hregister registers identifiers only, and counts its arguments.
msg = 'Class name must start with a letter and hold only letters, digits and underscores';
expect_error('names-1 blank', 'hregister(''my gizmo'', ''bean'', ''com.quintaris.beans.SampleBean'')', '', msg);
expect_error('names-1 digit first', 'hregister(''9gizmo'', ''bean'', ''com.quintaris.beans.SampleBean'')', '', msg);
expect_error('names-1 empty', 'hregister('''', ''bean'', ''com.quintaris.beans.SampleBean'')', '', msg);
expect_error('names-1 NUL', 'hregister([''giz'' 0 ''mo''], ''bean'', ''com.quintaris.beans.SampleBean'')', ...
             '', 'Class name must be a string');
expect_error('names-1 two rows', 'hregister([''ab''; ''cd''], ''bean'', ''com.quintaris.beans.SampleBean'')', ...
             '', 'Class name must be a string');
assert(~hregister('my gizmo') && ~hregister('ab') && ~hregister('acbd'), 'names-1 nothing registered');
expect_error('names-1 clear takes two', 'hregister(''gizmo'', ''clear'', ''extra'')', 'VORMEL:maxrhs');
assert(hregister('gizmo'), 'names-1 still registered');
hregister('gizmo', 'clear');
assert(~hregister('gizmo'), 'names-1 cleared');
