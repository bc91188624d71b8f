h = kdfuzz_object('figure');
a = kdfuzz_object('axes', 'Parent', h);
l = kdfuzz_object('line', 'Parent', a, 'Tag', 'one');
set(l, 'Color', 'r', 'LineStyle', '--');
get(l)
set(0, 'DefaultLineColor', [0 1 0]);
delete(h);
ishandle([h a l])
