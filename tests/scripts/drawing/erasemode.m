% Lines drawn in both engines, and the immediate drawing of a line whose
% EraseMode is xor: drawn over the figure after the normal pass, and
% erased by drawing it again.

f = figure('Position', [100 100 300 200], 'Color', [0 0 0]);
a = axes('Units', 'pixels', 'Position', [31 31 240 140], 'Color', [0 0 0], ...
         'XColor', [0 0 0], 'YColor', [0 0 0], 'XLim', [0 1], 'YLim', [0 1]);
h = line([0 1], [0.5 0.5], 'Color', [1 1 1]);
row = 200 - round(31 + 0.5 * 140) + 1;

% erase-1: a normal line across the middle of the plot box in both engines
for engine = {'painters', 'zbuffer'}
    set(f, 'Renderer', engine{1});
    c = getframe(f).cdata;
    lit = c(row - 1:row + 1, 40:260, 1) > 128;
    assert(sum(any(lit, 1)) > 200, ['erase-1 line across ' engine{1}]);
end

% erase-2: with EraseMode xor the line is left out of the normal pass and
% drawn afterwards, XOR against the black background: it still shows.
set(h, 'EraseMode', 'xor');
for engine = {'painters', 'zbuffer'}
    set(f, 'Renderer', engine{1});
    c = getframe(f).cdata;
    lit = c(row - 1:row + 1, 40:260, 1) > 128;
    assert(sum(any(lit, 1)) > 200, ['erase-2 xor line shows ' engine{1}]);
end

% erase-3: moving the xor line erases it where it was and draws it anew.
set(f, 'Renderer', 'painters');
getframe(f);
set(h, 'YData', [0.25 0.25]);
c = getframe(f).cdata;
moved = 200 - round(31 + 0.25 * 140) + 1;
lit = c(moved - 1:moved + 1, 40:260, 1) > 128;
assert(sum(any(lit, 1)) > 200, 'erase-3 drawn at the new place');
old = c(row - 1:row + 1, 40:260, 1) > 128;
check('erase-3 gone from the old place', sum(old(:)), 0);
close(f);
