% 8-bit image indices and the colormap: beyond its end the last row, and
% with more than 256 rows no wrapped row.

% image-clamp: 8-bit indices beyond the colormap take its last row, in
% both engines.
f = figure('Position', [100 100 300 200], 'Colormap', [1 0 0; 0 1 0; 0 0 1; 1 1 1]);
image(uint8([0 3 200]));
set(gca, 'Position', [0 0 1 1], 'Visible', 'off');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    img = frame2im(getframe(f));
    row = round(size(img, 1) / 2);
    w = size(img, 2);
    third = [img(row, round(5 * w / 6), 1) img(row, round(5 * w / 6), 2) img(row, round(5 * w / 6), 3)];
    last = [img(row, round(w / 2), 1) img(row, round(w / 2), 2) img(row, round(w / 2), 3)];
    first = [img(row, round(w / 6), 1) img(row, round(w / 6), 2) img(row, round(w / 6), 3)];
    check(['image-clamp first ' r{1}], double(first), [255 0 0]);
    check(['image-clamp index 3 ' r{1}], double(last), [255 255 255]);
    check(['image-clamp 200 takes the last row ' r{1}], double(third), [255 255 255]);
end

% image-clamp-long: with a colormap longer than 256 rows, the 8-bit index
% 255 is row 256, never a wrapped row.
map = [(1:300)' / 300, zeros(300, 2)];
map(256, :) = [0 1 0];
map(300, :) = [0 0 1];
set(f, 'Colormap', map);
image(uint8([255 255]));
set(gca, 'Position', [0 0 1 1], 'Visible', 'off');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    img = frame2im(getframe(f));
    row = round(size(img, 1) / 2);
    col = round(size(img, 2) / 2);
    check(['image-clamp-long ' r{1}], double([img(row, col, 1) img(row, col, 2) img(row, col, 3)]), [0 255 0]);
end
