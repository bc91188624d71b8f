% Selected objects show their handles, XOR squares 9 pixels wide, drawn
% after the figure; deselecting removes them.

f = figure('Position', [100 100 300 200], 'Color', [0 0 0]);
a = axes('Units', 'pixels', 'Position', [31 31 240 140], 'Color', [0 0 0], ...
         'XColor', [0 0 0], 'YColor', [0 0 0], 'XLim', [0 1], 'YLim', [0 1]);
h = line([0.25 0.75], [0.5 0.5], 'Color', [0 0 0]);
lit = @() getframe(f).cdata(:, :, 1) > 128;
check('sel-0 nothing shows', sum(sum(lit())), 0);

% sel-1: a line with two points gets a square at each: the plot box spans
% window columns 30 to 270 and rows 30 to 170, frame columns and rows one on.
set(h, 'Selected', 'on');
c = lit();
check('sel-1 first square', sum(sum(c(97:105, 87:95))), 81);
check('sel-1 last square', sum(sum(c(97:105, 207:215))), 81);
check('sel-1 nothing else', sum(c(:)), 162);

% sel-2: off removes them.
set(h, 'Selected', 'off');
check('sel-2 gone', sum(sum(lit())), 0);

% sel-3: a selected axes has eight squares around its Position box and the
% box itself as a dashed frame (its last row and column inside the box).
set(a, 'Selected', 'on');
c = lit();
corners = {[31 31], [31 271], [171 31], [171 271]};
middles = {[31 151], [171 151], [101 31], [101 271]};
for p = [corners middles]
    at = p{1};
    ring = c(at(1) + [-4 -4 4 4], at(2) + [-4 4 -4 4]);
    check(sprintf('sel-3 square at %d %d', at), all(ring(:)), true);
end
check('sel-3 a top-left square, the frame XOR-ed out', sum(sum(c(27:35, 27:35))), 72);
sides = {c(31, 40:140), c(40:90, 31)', c(170, 160:260), c(110:160, 270)'};
names = {'top', 'left', 'bottom', 'right'};
for k = 1:4
    on = sum(sides{k});
    check(['sel-3 dashed frame ' names{k}], on > 20 && on < numel(sides{k}), true);
end
check('sel-3 inside clear', c(60, 100), false);

% sel-4: the handles go with SelectionHighlight off, and with Selected off.
set(a, 'SelectionHighlight', 'off');
check('sel-4 highlight off', sum(sum(lit())), 0);
set(a, 'SelectionHighlight', 'on');
check('sel-4 back', sum(sum(lit())) > 0, true);
set(a, 'Selected', 'off');
check('sel-4 gone', sum(sum(lit())), 0);
close(f);
