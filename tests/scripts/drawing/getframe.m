% getframe of a figure, an axes and a rectangle, in both frame formats,
% with the checks of the capture rectangle.

f = figure('Position', [100 100 200 100], 'Color', [0 1 0]);
a = axes('Units', 'pixels', 'Position', [21 21 100 50], 'Color', [0 0 1]);

% gf-1: a figure 200 by 100 pixels gives 100-by-200-by-3 true colour.
F = getframe(f);
check('gf-1 size', size(F.cdata), [100 200 3]);
check('gf-1 class', class(F.cdata), 'uint8');
check('gf-1 no colormap', F.colormap, []);
check('gf-1 green corner', [F.cdata(1, 1, 1) F.cdata(1, 1, 2) F.cdata(1, 1, 3)], uint8([0 255 0]));

% gf-2: an axes frame is its plot box, filled with its Color.
F = getframe(a);
check('gf-2 size', size(F.cdata), [51 101 3]);
check('gf-2 blue inside', [F.cdata(20, 50, 1) F.cdata(20, 50, 2) F.cdata(20, 50, 3)], uint8([0 0 255]));

% gf-3: a rectangle [x y w h] from the bottom left of the figure.
F = getframe(f, [1 1 10 5]);
check('gf-3 size', size(F.cdata), [5 10 3]);
check('gf-3 green', F.cdata(3, 3, 2), uint8(255));
F = getframe(a, [2 2 20 10]);
check('gf-3 axes rect', size(F.cdata), [10 20 3]);

% gf-4: the checks of the rectangle and of the target.
expect_error('gf-4 too small', @() getframe(f, [1 1 0.5 10]), '', ...
             'Rectangle width and height must be at least 1 pixel');
expect_error('gf-4 off screen', @() getframe(f, [5000 5000 10 10]), '', ...
             'The rectangle passed to getframe must be at least partially on screen');
expect_error('gf-4 not a figure', @() getframe(0), '', 'A valid figure or axes handle must be specified');

% gf-5: the packed column of the old path, its header and a round trip.
feature('NewMovieFormat', 0);
C = getframe(f);
check('gf-5 rows', size(C), [ceil((200 * 100 + 3104) / 8) 1]);
check('gf-5 header', C(1:2)', [200 100]);
[I, M] = frame2im(C, [0 0 0]);
check('gf-5 image size', size(I), [100 200]);
assert(max(abs(M(I(1, 1), :) - [0 1 0])) < 0.05, 'gf-5 green in the map');
% the old path takes a rectangle without the new path's checks of size, but
% it is still cut to the window
C = getframe(f, [1 1 10 5]);
check('gf-5 rect header', C(1:2)', [10 5]);
expect_error('gf-5 off screen', @() getframe(f, [5000 5000 10 10]), '', ...
             'The rectangle passed to getframe must be at least partially on screen');
feature('NewMovieFormat', 1);

% gf-6: two outputs give an indexed image and its map from the old path.
[I, M] = getframe(f);
check('gf-6 indexed size', size(I), [100 200]);
% colours are the nearest of the window's colour table
assert(max(abs(M(I(1, 1), :) - [0 1 0])) < 0.05, 'gf-6 green');
assert(max(abs(M(I(60, 50), :) - [0 0 1])) < 0.05, 'gf-6 blue');

% gf-7: structure frames go back and forth with the images they hold.
F = getframe(f);
X = frame2im(F);
G = im2frame(double(X) / 255);
check('gf-7 round trip', G.cdata, X);
close(f);

