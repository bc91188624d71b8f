% Java bean classes as a host user meets them: hregister registers, asks
% and clears; hcreate makes objects whose properties are the bean's.
bean = 'com.quintaris.beans.SampleBean';

% beans-1: asking for a name.
assert(~hregister('gadget'), 'beans-1 unknown');
assert(hregister('line'), 'beans-1 built-in');
hregister('gadget', 'BEAN', bean);
assert(hregister('gadget'), 'beans-1 registered');

% beans-2: what registration refuses.
expect_error('beans-2 twice', 'hregister(''gadget'', ''bean'', ''com.quintaris.beans.SampleBean'')', '', ...
             'The class ''gadget'' is already registered');
expect_error('beans-2 kind', 'hregister(''other'', ''make'')', '', 'Don''t know how to create a make class');
expect_error('beans-2 no Java class', 'hregister(''ghost'', ''bean'', ''no.such.Bean'')', '', ...
             'Unable to register bean no.such.Bean');
assert(~hregister('ghost'), 'beans-2 a failed registration leaves no class');
expect_error('beans-2 hcreate unknown', 'hcreate(''nothing'')', '', ...
             'No Kodavine class ''nothing'' registered - use hregister');
expect_error('beans-2 hcreate built-in', 'hcreate(''line'')', '', ...
             'No Kodavine class ''line'' registered - use hregister');

% beans-3: objects read and write through the bean.
h = hcreate('gadget', 'Text', 'hello', 'Width', 20);
assert(strcmp(get(h, 'Type'), 'gadget'), 'beans-3 type');
assert(strcmp(get(h, 'Text'), 'hello'), 'beans-3 string');
assert(get(h, 'Width') == 20, 'beans-3 int');
assert(strcmp(get(h, 'Shown'), 'on'), 'beans-3 boolean');
set(h, 'Shown', 'off');
assert(strcmp(get(h, 'Shown'), 'off'), 'beans-3 boolean set');
assert(get(h, 'Parent') == 0, 'beans-3 parent is the root');
assert(get(h, 'Serial') == 7, 'beans-3 read-only double');
try
    set(h, 'Width', -1);
    error('test:failed', 'beans-3 a negative int must be refused');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
end
assert(get(h, 'Width') == 20, 'beans-3 refused value leaves the bean alone');
try
    set(h, 'Width', 5000);
    error('test:failed', 'beans-3 a Java exception must reach the user');
catch err
    assert(~isempty(strfind(err.message, 'width too large')), ['beans-3 java exception: ' err.message]);
end

% beans-4: two events named action and Action.
names = fieldnames(get(h));
for n = {'ActionCallback', 'ActionCallbackData', 'ActionCallback_', 'ActionCallback_Data'}
    assert(any(strcmp(names, n{1})), ['beans-4 ' n{1}]);
end
set(h, 'ActionCallback', 'disp(1)');
assert(strcmp(get(h, 'ActionCallback'), 'disp(1)'), 'beans-4 callback kept');

% beans-5: clearing.
expect_error('beans-5 built-in', 'hregister(''line'', ''clear'')', '', 'Can not remove the built-in class ''line''');
expect_error('beans-5 objects exist', @() hregister('gadget', 'clear'), '', ...
             'Can not remove the ''gadget'' class because ''gadget'' objects exist');
hregister('nothing', 'clear');
delete(h);
hregister('gadget', 'Clear');
assert(~hregister('gadget'), 'beans-5 cleared');
% A cleared name stays published to the object model: it cannot come back.
try
    hregister('gadget', 'bean', bean);
    error('test:failed', 'beans-5 a cleared name came back');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
end
assert(~hregister('gadget'), 'beans-5 still cleared');

% beans-6: factory values come from a fresh bean, and reset restores them.
hregister('lamp6', 'bean', bean);
h = hcreate('lamp6', 'Width', 30, 'Text', 'x');
assert(get(h, 'Width') == 30, 'beans-6 given');
reset(h);
assert(get(h, 'Width') == 10, 'beans-6 reset to the bean''s own value');
assert(strcmp(get(h, 'Text'), ''), 'beans-6 reset text');
delete(h);
hregister('lamp6', 'clear');
