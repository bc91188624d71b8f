% The axes fonts: the exponent font follows the axes font.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);

% fonts-1: factory values.
check('fonts-1 name', get(ax, 'FontName'), 'Helvetica');
check('fonts-1 size', get(ax, 'FontSize'), 10);
check('fonts-1 units', get(ax, 'FontUnits'), 'points');
check('fonts-1 weight', get(ax, 'FontWeight'), 'normal');
check('fonts-1 angle', get(ax, 'FontAngle'), 'normal');

% fonts-2: the exponent size, min(s, max(2s/3, 6)); the obsolete records warn.
sizes = [12 8; 7 6; 5 5];
for k = 1:size(sizes, 1)
    set(ax, 'FontSize', sizes(k, 1));
    check(sprintf('fonts-2 size %d', sizes(k, 1)), get(ax, 'ExpFontSize'), sizes(k, 2));
end
[msg, id] = lastwarn();
check('fonts-2 warning', id, 'VORMEL:Kodavine:NonfunctionalProperty:ExpFontSize');
check('fonts-2 text', msg, 'axes ExpFontSize is non-functional, and will be removed in a future release.');

% fonts-3: weight, angle and name reach both fonts; ExpFont sets do nothing.
set(ax, 'FontWeight', 'bold', 'FontAngle', 'italic', 'FontName', 'Courier');
check('fonts-3 exp weight', get(ax, 'ExpFontWeight'), 'bold');
check('fonts-3 exp angle', get(ax, 'ExpFontAngle'), 'italic');
check('fonts-3 exp name', get(ax, 'ExpFontName'), 'Courier');
set(ax, 'ExpFontWeight', 'light');
check('fonts-3 exp set ignored', get(ax, 'ExpFontWeight'), 'bold');
check('fonts-3 strike', get(ax, 'FontStrikeThrough'), 'off');

% fonts-4: FontUnits keeps the size.
set(ax, 'FontSize', 36);
set(ax, 'FontUnits', 'inches');
check('fonts-4 inches', get(ax, 'FontSize'), 0.5);
expect_error('fonts-4 size', @() set(ax, 'FontSize', -1), '', 'Value must be finite and greater than zero');
