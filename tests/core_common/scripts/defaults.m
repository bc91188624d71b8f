% Defaults held by objects: applied at creation, nearest first, read back
% through the chain, restored by reset.

f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);

% defaults-1: the nearest default along the parent chain wins at creation.
set(0, 'DefaultLineTag', 'from-root');
l1 = kdtest_object('line', 'Parent', a);
assert(strcmp(get(l1, 'Tag'), 'from-root'), 'defaults-1 root default');
set(f, 'DefaultLineTag', 'from-figure');
l2 = kdtest_object('line', 'Parent', a);
assert(strcmp(get(l2, 'Tag'), 'from-figure'), 'defaults-1 figure default wins');
assert(strcmp(get(l1, 'Tag'), 'from-root'), 'defaults-1 existing objects keep their value');
l3 = kdtest_object('line', 'Parent', a, 'Tag', 'own');
assert(strcmp(get(l3, 'Tag'), 'own'), 'defaults-1 a given value wins over defaults');

% defaults-2: reading defaults through an object's chain.
assert(strcmp(get(a, 'DefaultLineTag'), 'from-figure'), 'defaults-2 nearest from the axes');
assert(strcmp(get(f, 'DefaultLineTag'), 'from-figure'), 'defaults-2 the figure''s own');
assert(strcmp(get(0, 'DefaultLineTag'), 'from-root'), 'defaults-2 the root''s own');
d = get(f, 'Default');
assert(isequal(fieldnames(d), {'defaultLineTag'}), 'defaults-2 only the own defaults are listed');

% defaults-3: reset goes to the nearest inherited default, else the
% factory value; "default" as a value does the same.
set(l2, 'Tag', 'changed', 'HitTest', 'off');
reset(l2);
assert(strcmp(get(l2, 'Tag'), 'from-figure') && strcmp(get(l2, 'HitTest'), 'on'), 'defaults-3 reset');
set(l2, 'Tag', 'changed');
set(l2, 'Tag', 'default');
assert(strcmp(get(l2, 'Tag'), 'from-figure'), 'defaults-3 default value');
set(l2, 'Tag', 'factory');
assert(strcmp(get(l2, 'Tag'), ''), 'defaults-3 factory value');

% defaults-4: removing the figure's default uncovers the root's; moving a
% line to another figure takes that figure's chain.
set(f, 'DefaultLineTag', 'remove');
assert(strcmp(get(a, 'DefaultLineTag'), 'from-root'), 'defaults-4 uncovered');
f2 = kdtest_object('figure', 'Parent', 0);
a2 = kdtest_object('axes', 'Parent', f2);
set(f2, 'DefaultLineTag', 'second');
set(l1, 'Parent', a2);
set(l1, 'Tag', 'default');
assert(strcmp(get(l1, 'Tag'), 'second'), 'defaults-4 default from the new chain');
set(0, 'DefaultLineTag', 'remove');
delete(f);
delete(f2);
