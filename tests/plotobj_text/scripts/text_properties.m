% The text's properties: factory values, conversions and messages.
f = kdtest_object('figure');
ax = kdtest_object('axes', 'Parent', f);
t = text('Parent', ax);

% props-1: factory values.
check('props-1 color', get(t, 'Color'), [1 1 1]);
check('props-1 background', get(t, 'BackgroundColor'), 'none');
check('props-1 edge', get(t, 'EdgeColor'), 'none');
check('props-1 clipping', get(t, 'Clipping'), 'off');
check('props-1 font', get(t, 'FontName'), 'Helvetica');
check('props-1 size', get(t, 'FontSize'), 10);
check('props-1 units', get(t, 'FontUnits'), 'points');
check('props-1 halign', get(t, 'HorizontalAlignment'), 'left');
check('props-1 valign', get(t, 'VerticalAlignment'), 'middle');
check('props-1 interpreter', get(t, 'Interpreter'), 'tex');
check('props-1 line width', get(t, 'LineWidth'), 0.5);
check('props-1 margin', get(t, 'Margin'), 2);
check('props-1 editing', get(t, 'Editing'), 'off');
check('props-1 text units', get(t, 'Units'), 'data');
check('props-1 string', get(t, 'String'), '');

% props-2: Rotation is kept in [0, 360) and must be finite.
set(t, 'Rotation', -90);
check('props-2 negative', get(t, 'Rotation'), 270);
set(t, 'Rotation', 720);
check('props-2 whole turns', get(t, 'Rotation'), 0);
set(t, 'Rotation', -1e-20);
check('props-2 tiny negative', get(t, 'Rotation'), 0);
expect_error('props-2 infinite', @() set(t, 'Rotation', Inf), '', ...
             'Value must be finite');
expect_error('props-2 nan', @() set(t, 'Rotation', NaN), '', ...
             'Value must be finite');

% props-3: newlines split String; the kind of the list is kept.
set(t, 'String', sprintf('one\ntwo'));
check('props-3 split', get(t, 'String'), ['one'; 'two']);
set(t, 'String', {'a'});
check('props-3 cell', get(t, 'String'), {'a'});

% props-4: the obsolete decorations warn and read off.
lastwarn('');
set(t, 'FontStrikeThrough', 'on');
check('props-4 strike', get(t, 'FontStrikeThrough'), 'off');
[msg, id] = lastwarn();
check('props-4 id', id, 'VORMEL:Kodavine:NonfunctionalProperty:FontStrikeThrough');
check('props-4 text', msg, 'text FontStrikeThrough is non-functional, and will be removed in a future release.');
set(t, 'FontUnderline', 'on');
check('props-4 underline', get(t, 'FontUnderline'), 'off');

% props-5: Position takes two or three numbers.
set(t, 'Position', [1 2]);
check('props-5 two', get(t, 'Position'), [1 2 0]);
set(t, 'Position', [1 2 3]);
check('props-5 three', get(t, 'Position'), [1 2 3]);
expect_error('props-5 four', @() set(t, 'Position', [1 2 3 4]), '', 'Value must be a 2 or 3 element vector');

% props-6: FontUnits keeps the size and FontSize reads in the new units.
set(t, 'FontSize', 72);
set(t, 'FontUnits', 'inches');
check('props-6 inches', get(t, 'FontSize'), 1);
set(t, 'FontUnits', 'points');
check('props-6 points', get(t, 'FontSize'), 72);
expect_error('props-6 size', @() set(t, 'FontSize', 0), '', ...
             'Value must be finite and greater than zero');

% props-7: colours, alignment and styles.
set(t, 'Color', 'r', 'BackgroundColor', [0 0 1], 'EdgeColor', 'g', 'LineStyle', '--');
check('props-7 color', get(t, 'Color'), [1 0 0]);
check('props-7 background', get(t, 'BackgroundColor'), [0 0 1]);
check('props-7 edge', get(t, 'EdgeColor'), [0 1 0]);
check('props-7 style', get(t, 'LineStyle'), '--');
set(t, 'EdgeColor', 'none', 'HorizontalAlignment', 'right', 'VerticalAlignment', 'cap');
check('props-7 no edge', get(t, 'EdgeColor'), 'none');
check('props-7 halign', get(t, 'HorizontalAlignment'), 'right');
check('props-7 valign', get(t, 'VerticalAlignment'), 'cap');

% props-8: Extent is read-only; without a figure window it is a point.
expect_error('props-8 read-only', @() set(t, 'Extent', [0 0 1 1]), '', ...
             'Attempt to modify read-only text property: ''Extent''');
check('props-8 size', size(get(t, 'Extent')), [1 4]);

% props-9: Editing off to on without a window stays pending, reads on.
set(t, 'Editing', 'on');
check('props-9 pending', get(t, 'Editing'), 'on');
set(t, 'Editing', 'off');
check('props-9 off', get(t, 'Editing'), 'off');

% props-10: copies keep the text's values; a text without parent axes
% answers an empty extent.
c = copyobj(t, ax);
check('props-10 copy', get(c, 'String'), get(t, 'String'));
check('props-10 copy rotation', get(c, 'Rotation'), get(t, 'Rotation'));
delete(c);
