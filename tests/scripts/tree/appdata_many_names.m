% setappdata with tens of thousands of names on one object: each one costs
% the same, however many are there already, and all read back.
hregister('gizmo', 'bean', 'com.quintaris.beans.SampleBean');
h = hcreate('gizmo');
n = 30000;
for k = 1:n
    setappdata(h, sprintf('key%d', k), k);
end
setappdata(h, 'key7', 'seven');
data = get(h, 'ApplicationData');
check('appdata-1 names', numel(fieldnames(data)), n);
check('appdata-1 first', data.key1, 1);
check('appdata-1 last', data.(sprintf('key%d', n)), n);
check('appdata-1 replaced', data.key7, 'seven');
rmappdata(h, 'key2');
data = get(h, 'ApplicationData');
check('appdata-1 removed', isfield(data, 'key2'), false);
check('appdata-1 after a removal', data.key3, 3);
delete(h);
hregister('gizmo', 'clear');
