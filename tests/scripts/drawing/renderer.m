% The renderer a figure draws with: chosen from its scene while
% RendererMode is auto, kept while manual, and switched when set.

f = figure('Position', [100 100 300 200]);
axes;
drawnow;

% rend-1: an axes without lit or interpolated objects is drawn by the
% painter's engine, chosen automatically.
check('rend-1 painters', get(f, 'Renderer'), 'painters');
check('rend-1 auto', get(f, 'RendererMode'), 'auto');

% rend-2: setting Renderer switches the engine and makes the mode manual;
% the frame still shows the axes.
set(f, 'Renderer', 'zbuffer');
drawnow;
check('rend-2 zbuffer', get(f, 'Renderer'), 'zbuffer');
check('rend-2 manual', get(f, 'RendererMode'), 'manual');
c = getframe(f).cdata;
assert(sum(sum(c(:, :, 1) > 128)) > 100, 'rend-2 the z-buffer drew the axes');

% rend-3: RendererMode auto chooses again at once and stays auto.
set(f, 'RendererMode', 'auto');
check('rend-3 chosen again', get(f, 'Renderer'), 'painters');
check('rend-3 still auto', get(f, 'RendererMode'), 'auto');

% rend-4: the OpenGL plug-in stand-in draws like the z-buffer engine.
set(f, 'Renderer', 'OpenGL');
check('rend-4 OpenGL', get(f, 'Renderer'), 'OpenGL');
c = getframe(f).cdata;
assert(sum(sum(c(:, :, 1) > 128)) > 100, 'rend-4 the plug-in drew the axes');

% rend-5: the painter's and the z-buffer engine give the same axes.
set(f, 'Renderer', 'painters');
p = getframe(f).cdata;
set(f, 'Renderer', 'zbuffer');
z = getframe(f).cdata;
wp = p(:, :, 1) > 128;
wz = z(:, :, 1) > 128;
[rp, kp] = find(wp);
[rz, kz] = find(wz);
check('rend-5 same bounding box', [min(rp) max(rp) min(kp) max(kp)], [min(rz) max(rz) min(kz) max(kz)]);
close(f);
