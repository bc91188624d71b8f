% Ticks and tick labels as a host user sees them: automatic ticks on nice
% steps, manual ticks and labels, log scales, the shared power of ten and
% TickDir.  Automatic tick counts depend on the font's room on screen, so
% cases with automatic ticks check their form, not their number.

f = new_figure();
a = axes('Parent', f);

% ticks-1: automatic ticks of factory axes run from 0 to 1 in even nice steps.
t = get(a, 'XTick');
check('ticks-1 first', t(1), 0);
check('ticks-1 last', t(end), 1);
d = t(2:end) - t(1:end - 1);
assert(all(abs(d - d(1)) < 1e-12), 'ticks-1 evenly spaced');
assert(any(abs(d(1) - [0.1 0.2 0.5 1]) < 1e-12), 'ticks-1 a step of 1, 2 or 5 times a power of ten');
l = get(a, 'XTickLabel');
check('ticks-1 labels', size(l, 1), numel(t));
check('ticks-1 first label', strtrim_(l(1, :)), '0');
check('ticks-1 last label', strtrim_(l(end, :)), '1');
check('ticks-1 modes', get(a, 'XTickMode'), 'auto');

% ticks-2: manual limits keep their ends; the ticks lie inside them.
set(a, 'XLim', [0.13 0.87]);
check('ticks-2 limits', get(a, 'XLim'), [0.13 0.87]);
t = get(a, 'XTick');
assert(all(t >= 0.13 & t <= 0.87) && numel(t) >= 2, 'ticks-2 inside');
check('ticks-2 the tick mode stays auto', get(a, 'XTickMode'), 'auto');

% ticks-3: manual ticks read back as given and get automatic labels.
set(a, 'XLim', [0 4], 'XTick', [0 1.5 3]);
check('ticks-3 mode', get(a, 'XTickMode'), 'manual');
check('ticks-3 ticks', get(a, 'XTick'), [0 1.5 3]);
check('ticks-3 labels', get(a, 'XTickLabel'), ['0  '; '1.5'; '3  ']);

% ticks-4: manual labels, as a cell or a character matrix, are kept as given.
set(a, 'XTickLabel', {'low', 'mid', 'high'});
check('ticks-4 mode', get(a, 'XTickLabelMode'), 'manual');
check('ticks-4 cell', get(a, 'XTickLabel'), {'low'; 'mid'; 'high'});
set(a, 'XTickLabel', ['ab'; 'cd']);
check('ticks-4 char', get(a, 'XTickLabel'), ['ab'; 'cd']);
set(a, 'XTickLabelMode', 'auto');
check('ticks-4 back to auto', get(a, 'XTickLabel'), ['0  '; '1.5'; '3  ']);

% ticks-5: labels of large values share a power of ten.
set(a, 'XTickMode', 'auto', 'XLim', [0 20000]);
l = get(a, 'XTickLabel');
check('ticks-5 last', strtrim_(l(end, :)), '2');

% ticks-6: a tiny negative tick prints as 0; neighbours that four
% decimals would make equal get the decimals they need.
set(a, 'XLim', [-1 1], 'XTick', [-0.00001 0.5]);
check('ticks-6 minus zero', get(a, 'XTickLabel'), ['0  '; '0.5']);
set(a, 'XLim', [1 1.0001], 'XTick', [1.00001 1.00002]);
check('ticks-6 decimals', get(a, 'XTickLabel'), ['1.00001'; '1.00002']);

% ticks-7: a log scale gets decade ticks labelled by their exponents, and
% minor ticks.
set(a, 'YScale', 'log', 'YLim', [1 1000]);
check('ticks-7 ticks', get(a, 'YTick'), [1 10 100 1000]);
check('ticks-7 labels', get(a, 'YTickLabel'), ['0'; '1'; '2'; '3']);
check('ticks-7 minor ticks', get(a, 'YMinorTick'), 'on');
set(a, 'YTick', [1 2 5 10]);
check('ticks-7 manual ticks that are no decades', get(a, 'YTickLabel'), ['1 '; '2 '; '5 '; '10']);
set(a, 'YTickMode', 'auto', 'YLim', [-1000 -1]);
check('ticks-7 negative decades', get(a, 'YTick'), [-1000 -100 -10 -1]);
set(a, 'YScale', 'linear');
check('ticks-7 back to linear', get(a, 'YMinorTick'), 'off');

% ticks-8: TickDir follows the view while its mode is auto.
check('ticks-8 2-D', get(a, 'TickDir'), 'in');
set(a, 'View', [-37.5 30]);
check('ticks-8 3-D', get(a, 'TickDir'), 'out');
check('ticks-8 mode', get(a, 'TickDirMode'), 'auto');
set(a, 'TickDir', 'in');
check('ticks-8 manual', get(a, 'TickDirMode'), 'manual');
check('ticks-8 kept', get(a, 'TickDir'), 'in');

% ticks-9: tick values must increase.
expect_error('ticks-9', @() set(a, 'XTick', [3 1 2]), '', 'Values must be monotonically increasing');

function f = new_figure()
    % A figure made from its saved form where the figure command is missing.
    try
        f = figure;
    catch
        f = struct2handle(struct('type', 'figure', 'handle', 1, 'properties', struct(), ...
                                 'children', [], 'special', []), 0);
    end
end

function s = strtrim_(s)
    while ~isempty(s) && s(end) == ' '
        s = s(1:end - 1);
    end
end
