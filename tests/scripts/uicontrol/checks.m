% The uicontrol command's arguments, the property checks with their exact
% messages, and the parameter check that keeps a control unshown (with its
% warning) until its values fit.

f = figure;

% checks-1: the command takes a figure handle and pairs, nothing else.
expect_error('checks-1 text first', 'uicontrol(''x'')', '', ...
             'Arguments may only include figure handle and param/value pairs');
a = axes('Parent', f);
expect_error('checks-1 not a figure', sprintf('uicontrol(%.17g)', a), '', 'Invalid figure handle');
expect_error('checks-1 stale handle', 'uicontrol(123456)', '', 'Invalid object handle');
g = figure;
h = uicontrol(f, 'Style', 'text');
check('checks-1 the given figure', get(h, 'Parent'), f);
h = uicontrol;
check('checks-1 the current figure', get(h, 'Parent'), g);
expect_error('checks-1 one output', '[x, y] = uicontrol;', 'VORMEL:maxlhs');

% checks-2: factory values.
h = uicontrol(f);
check('checks-2 style', get(h, 'Style'), 'pushbutton');
check('checks-2 position', get(h, 'Position'), [20 20 60 20]);
check('checks-2 units', get(h, 'Units'), 'pixels');
check('checks-2 value', get(h, 'Value'), 0);
check('checks-2 range', [get(h, 'Min') get(h, 'Max')], [0 1]);
check('checks-2 slider step', get(h, 'SliderStep'), [0.01 0.1]);
check('checks-2 listbox top', get(h, 'ListboxTop'), 1);
check('checks-2 font', {get(h, 'FontName'), get(h, 'FontSize'), get(h, 'FontUnits')}, {'MS Sans Serif', 8, 'points'});
check('checks-2 enable', get(h, 'Enable'), 'on');
check('checks-2 alignment', get(h, 'HorizontalAlignment'), 'center');
check('checks-2 background is the factory one', get(h, 'BackgroundColor'), get(0, 'FactoryUicontrolBackgroundColor'));
expect_error('checks-2 extent is read-only', @() set(h, 'Extent', [0 0 1 1]), '');

% checks-3: SliderStep and CData messages.
expect_error('checks-3 line step', @() set(h, 'SliderStep', [1.5 0.1]), '', ...
             'Slider step line increment must be between 0 and 1 inclusive');
expect_error('checks-3 line step NaN', @() set(h, 'SliderStep', [NaN 0.1]), '', ...
             'Slider step line increment must be between 0 and 1 inclusive');
expect_error('checks-3 page step', @() set(h, 'SliderStep', [0.1 -1]), '', ...
             'Slider step page increment must be greater than 0');
set(h, 'SliderStep', [0 0]);
check('checks-3 zero steps pass', get(h, 'SliderStep'), [0 0]);
expect_error('checks-3 cdata text', @() set(h, 'CData', 'abc'), '', 'Numeric Matrix required for image CData');
expect_error('checks-3 cdata indexed', @() set(h, 'CData', ones(2, 2)), '', 'uicontrol CData property must be Truecolor');
expect_error('checks-3 cdata range', @() set(h, 'CData', 2 * ones(2, 2, 3)), '', ...
             'TrueColor CData contains element out of range 0.0 <= value <= 1.0');
set(h, 'CData', uint8(255 * ones(2, 2, 3)));
check('checks-3 uint8 kept', class(get(h, 'CData')), 'uint8');
set(h, 'CData', []);
check('checks-3 empty', isempty(get(h, 'CData')), true);
set(h, 'ListboxTop', 2.9);
check('checks-3 listbox top truncated', get(h, 'ListboxTop'), 2);
expect_error('checks-3 finite min', @() set(h, 'Min', Inf), '');

% checks-4: the parameter check of each style: the reason of the first
% rule broken, in the frame of the warning; the control has no native
% control while it fails and gets one as soon as it fits.
frame = 'Control will not be rendered until all of its parameter values are valid';
cases = {
    'slider',      {'Min', 0, 'Max', 1, 'Value', 2},       'slider control can not have a Value outside of Min/Max range'
    'slider',      {'Value', [0.5 0.6]},                   'slider control requires a scalar Value'
    'slider',      {'Value', NaN},                          'slider control can not have a Value outside of Min/Max range'
    'slider',      {'Min', 1, 'Max', 1, 'Value', 1},       'slider control requires that Min be less than Max'
    'checkbox',    {'Value', 0.5},                          'checkbox control requires that Value be equal to either Min or Max'
    'radiobutton', {'Value', [0 1]},                        'radiobutton control requires a scalar Value'
    'togglebutton', {'Value', 3},                           'togglebutton control requires that Value be equal to either Min or Max'
    'popupmenu',   {},                                      'popupmenu control requires a non-empty String'
    'popupmenu',   {'String', 'a|b', 'Value', 3},           'popupmenu control requires that Value be an integer within String range'
    'listbox',     {'String', {'a', 'b', 'c'}, 'Value', 1.5}, 'single-selection listbox control requires that Value be an integer within String range'
    'listbox',     {'String', {'a', 'b', 'c'}, 'Max', 2, 'Value', 1.5}, 'multi-selection listbox control requires that Value be an integer within String range'
    };
for k = 1:size(cases, 1)
    name = sprintf('checks-4 %s %d', cases{k, 1}, k);
    lastwarn('');
    c = uicontrol(f, 'Style', cases{k, 1}, cases{k, 2}{:});
    drawnow;
    check([name ' warning'], lastwarn, sprintf('%s\n%s', cases{k, 3}, frame));
    check([name ' not shown'], isempty(ws_control(c)), true);
end
% A single-selection list needs exactly one Value.
lastwarn('');
c = uicontrol(f, 'Style', 'listbox', 'String', {'a', 'b', 'c'}, 'Value', [2 3]);
drawnow;
check('checks-4 single-selection needs one value', lastwarn, ...
      sprintf('single-selection listbox control requires a scalar Value\n%s', frame));
set(c, 'Max', 2);
check('checks-4 multi-selection takes it', isempty(ws_control(c)), false);
set(c, 'Min', 1);
drawnow;
check('checks-4 Max - Min exactly 1 is single-selection', isempty(ws_control(c)), true);

% checks-5: the warnings that stand on their own.
lastwarn('');
c = uicontrol(f, 'Style', 'listbox', 'String', {'a', 'b'}, 'ListboxTop', 5);
drawnow;
check('checks-5 listbox top', lastwarn, 'This uicontrol''s ListboxTop value (5) must be within the String range (1:2)');
lastwarn('');
c = uicontrol(f, 'Style', 'edit', 'String', {'a', 'b'});
drawnow;
check('checks-5 single-line edit', lastwarn, 'Single line Edit Controls can not have multi-line text');
set(c, 'Max', 2);
check('checks-5 multi-line edit shows', isempty(ws_control(c)), false);

% checks-6: a popup menu with an empty String is never shown and warns at
% every redraw; a String makes it shown.
close('all');
f = figure;
p = uicontrol(f, 'Style', 'popupmenu');
drawnow;
lastwarn('');
ws_expose(f);
drawnow;
check('checks-6 warns again', lastwarn, sprintf('popupmenu control requires a non-empty String\n%s', frame));
set(p, 'String', 'one|two');
n = ws_control(p);
check('checks-6 shown', n.String, {'one', 'two'});
lastwarn('');
ws_expose(f);
drawnow;
check('checks-6 quiet once valid', lastwarn, '');

% checks-7: a hidden control fails quietly.
lastwarn('');
c = uicontrol(f, 'Style', 'slider', 'Value', 5, 'Visible', 'off');
drawnow;
check('checks-7 hidden: no warning', lastwarn, '');

% checks-8: what fails while shown waits: the native control keeps the
% last values that fit, and gets the new ones once they fit again.
s = uicontrol(f, 'Style', 'slider', 'Value', 0.5);
set(s, 'Value', 3);
n = ws_control(s);
check('checks-8 native kept', n.Value, 0.5);
set(s, 'Max', 4);
n = ws_control(s);
check('checks-8 pushed', [n.Value n.Max], [3 4]);

% checks-9: String splitting by style.
b = uicontrol(f, 'String', 'a|b');
check('checks-9 button keeps the bar', get(b, 'String'), 'a|b');
set(b, 'String', sprintf('a\nb'));
n = ws_control(b);
check('checks-9 newline splits', n.String, {'a', 'b'});
p = uicontrol(f, 'Style', 'popupmenu', 'String', {'a|b', 'c'});
check('checks-9 cell entries stay whole', get(p, 'String'), {'a|b'; 'c'});

% checks-10: FontUnits keeps the physical size and tells FontSize's
% listeners of the number in the new units.
set(b, 'FontSize', 12);
set(b, 'FontUnits', 'pixels');
check('checks-10 pixels', get(b, 'FontSize'), 16);
set(b, 'FontUnits', 'points');
check('checks-10 back', get(b, 'FontSize'), 12);
set(b, 'FontName', 'DejaVu Sans', 'FontWeight', 'bold', 'FontAngle', 'italic');
n = ws_control(b);
check('checks-10 native font', {n.FontName, n.FontSize, n.FontWeight, n.FontAngle}, {'DejaVu Sans', 12, 3, 1});
