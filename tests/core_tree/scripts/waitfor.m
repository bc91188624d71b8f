% waitfor: waits while window events run, until the object goes or its
% property changes or reaches a value.  kdtest_post queues code to run as
% a window event.

f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
l = kdtest_object('line', 'Parent', a, 'Tag', 'start');

% waitfor-1: until a callback's set changes the property.
kdtest_post(sprintf('set(%.17g, ''Tag'', ''changed'')', l));
waitfor(l, 'Tag');
check('waitfor-1 changed', get(l, 'Tag'), 'changed');

% waitfor-2: until the property reaches a value, over several events.
kdtest_post(sprintf('set(%.17g, ''Tag'', ''one'')', l));
kdtest_post(sprintf('set(%.17g, ''Tag'', ''two'')', l));
kdtest_post(sprintf('set(%.17g, ''Tag'', ''three'')', l));
waitfor(l, 'Tag', 'two');
check('waitfor-2 reached', get(l, 'Tag'), 'two');
waitfor(l, 'Tag', 'two');
check('waitfor-2 already there: at once', get(l, 'Tag'), 'two');
waitfor(l, 'Tag', 'three');
check('waitfor-2 the next event', get(l, 'Tag'), 'three');

% waitfor-3: until the object is deleted by a callback.
l2 = kdtest_object('line', 'Parent', a);
kdtest_post(sprintf('delete(%.17g)', l2));
waitfor(l2);
assert(~ishandle(l2), 'waitfor-3 deleted');
l3 = kdtest_object('line', 'Parent', a);
kdtest_post(sprintf('delete(%.17g)', a));
waitfor(l3, 'Tag');
assert(~ishandle(l3), 'waitfor-3 deleted with its parent while a property was watched');

% waitfor-4: enumerated values compare as values.
l4 = kdtest_object('line', 'Parent', kdtest_object('axes', 'Parent', f));
kdtest_post(sprintf('set(%.17g, ''Visible'', ''off'')', l4));
waitfor(l4, 'Visible', 'of');
check('waitfor-4 abbreviated word', get(l4, 'Visible'), 'off');

% waitfor-5: bad arguments.
expect_error('waitfor-5 no such property', @() waitfor(l4, 'NoSuchProperty'), '', 'Invalid property');
expect_error('waitfor-5 dead handle', @() waitfor(12345), '', 'Invalid object handle');
expect_error('waitfor-5 not a word of the property', @() waitfor(l4, 'Visible', 'sideways'), '', 'sideways');

% waitfor-6: an interrupt ends the wait with the host's interrupt error.
kdtest_interrupt();
expect_error('waitfor-6 interrupted', @() waitfor(l4), 'VORMEL:interrupt');
assert(ishandle(l4), 'waitfor-6 the object stays');

% waitfor-7: with no event left, a headless wait ends.
waitfor(l4, 'Tag');
assert(ishandle(l4), 'waitfor-7 returned');
delete(f);
