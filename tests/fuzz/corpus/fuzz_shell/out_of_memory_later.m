%oom 400
h = kdfuzz_object('figure');
a = kdfuzz_object('axes', 'Parent', h);
l = kdfuzz_object('line', 'Parent', a, 'Tag', 'one');
set(l, 'UserData', {1, 'two'});
c = copyobj(a, h);
findobj(h, 'Tag', 'one')
delete(h);
