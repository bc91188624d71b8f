% The line's properties: factory values, checks, stores, listeners.

% line-1: factory values of a new line.
h = line();
check('line-1 XData', get(h, 'XData'), [0 1]);
check('line-1 YData', get(h, 'YData'), [0 1]);
check('line-1 ZData', get(h, 'ZData'), zeros(1, 0));
check('line-1 Color', get(h, 'Color'), [1 1 1]);
check('line-1 LineStyle', get(h, 'LineStyle'), '-');
check('line-1 LineWidth', get(h, 'LineWidth'), 0.5);
check('line-1 Marker', get(h, 'Marker'), 'none');
check('line-1 MarkerSize', get(h, 'MarkerSize'), 6);
check('line-1 MarkerEdgeColor', get(h, 'MarkerEdgeColor'), 'auto');
check('line-1 MarkerFaceColor', get(h, 'MarkerFaceColor'), 'none');
check('line-1 EraseMode', get(h, 'EraseMode'), 'normal');
check('line-1 parent', get(get(h, 'Parent'), 'Type'), 'axes');

% line-2: the converters' checks, the old value kept.
try, set(h, 'LineWidth', 0); assert(false); catch e, check('line-2 width', e.message, ...
    'Value must be finite and greater than zero'); end
assert(get(h, 'LineWidth') == 0.5);
try, set(h, 'MarkerSize', -1); assert(false); catch e, assert(~isempty(strfind(e.message, 'finite and greater than zero'))); end
try, set(h, 'XData', ones(2, 2)); assert(false); catch e, assert(~isempty(strfind(e.message, 'column or row vector'))); end
try, set(h, 'YData', 'abc'); assert(false); catch e, assert(~isempty(strfind(e.message, 'numeric'))); end
check('line-2 kept', get(h, 'XData'), [0 1]);

% line-3: data are rows; colours and marker colours.
set(h, 'XData', [1; 2; 3], 'YData', [4 5 6], 'Color', 'r', 'MarkerFaceColor', [0 0.5 1]);
check('line-3 XData row', get(h, 'XData'), [1 2 3]);
check('line-3 Color', get(h, 'Color'), [1 0 0]);
check('line-3 MarkerFaceColor', get(h, 'MarkerFaceColor'), [0 0.5 1]);
set(h, 'MarkerFaceColor', 'auto');
check('line-3 auto', get(h, 'MarkerFaceColor'), 'auto');

% line-4: a marker given as LineStyle sets Marker, turns the line off.
warning('off', 'all');
set(h, 'LineStyle', 'o');
check('line-4 Marker', get(h, 'Marker'), 'o');
check('line-4 LineStyle', get(h, 'LineStyle'), 'none');
set(h, 'LineStyle', '--', 'Marker', 'pentagram');
check('line-4 dashed', get(h, 'LineStyle'), '--');
check('line-4 pentagram', get(h, 'Marker'), 'pentagram');

% line-5: a width within eps of the stored one leaves it as it is.
set(h, 'LineWidth', 2);
set(h, 'LineWidth', 2 + eps);
check('line-5 width', get(h, 'LineWidth'), 2);

% line-6: the data limits follow XData, YData and ZData (through the
% axes' automatic limits once they exist); unequal lengths are no error.
set(h, 'XData', [1 2 3], 'YData', [1 2]);
check('line-6 unequal kept', get(h, 'YData'), [1 2]);
set(h, 'XData', [NaN Inf], 'YData', [1 2]);
x = get(h, 'XData');
assert(isnan(x(1)) && isinf(x(2)), 'line-6 no finite x');

% line-7: defaults of the line class apply to new lines.
a = get(h, 'Parent');
set(a, 'DefaultLineLineWidth', 3);
h2 = line([1 2], [3 4]);
check('line-7 default width', get(h2, 'LineWidth'), 3);
delete(h2);
delete(h);
