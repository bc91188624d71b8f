% uicontrol styles, their values and their callbacks, driven as a user
% would: clicks, slider and list choices and typing are posted to the
% native controls and run when events are processed.

f = figure;
set(f, 'UserData', {});

% styles-1: a push button runs its Callback on a click; the figure learns
% what was clicked and how.
b = uicontrol('Style', 'pushbutton', 'String', 'Go', 'Callback', @logged);
n = ws_control(b);
check('styles-1 native style', n.Style, 'pushbutton');
check('styles-1 native string', n.String, {'Go'});
ws_control(b, 'click', 'open');
drawnow;
check('styles-1 callback ran', f_log(f), {'pushbutton 0'});
check('styles-1 current object', get(f, 'CurrentObject'), b);
check('styles-1 selection type', get(f, 'SelectionType'), 'open');

% styles-2: the two-state styles toggle between Max and Min on each click.
for style = {'togglebutton', 'radiobutton', 'checkbox'}
    clear_log(f);
    h = uicontrol('Style', style{1}, 'Min', 2, 'Max', 5, 'Value', 2, 'Callback', @logged);
    ws_control(h, 'click');
    drawnow;
    check(['styles-2 ' style{1} ' on'], get(h, 'Value'), 5);
    n = ws_control(h);
    check(['styles-2 ' style{1} ' native'], n.Value, 5);
    ws_control(h, 'click');
    drawnow;
    check(['styles-2 ' style{1} ' off'], get(h, 'Value'), 2);
    check(['styles-2 ' style{1} ' callbacks'], f_log(f), {[style{1} ' 5'], [style{1} ' 2']});
end

% styles-3: a slider takes the position the user drags it to.
clear_log(f);
s = uicontrol('Style', 'slider', 'Min', 0, 'Max', 10, 'Value', 5, 'SliderStep', [0.1 0.5], 'Callback', @logged);
n = ws_control(s);
check('styles-3 native range', [n.Min n.Max n.Value n.SliderStep], [0 10 5 0.1 0.5]);
ws_control(s, 'value', 7.5);
drawnow;
check('styles-3 value', get(s, 'Value'), 7.5);
check('styles-3 callback', f_log(f), {'slider 7.5'});
set(s, 'Value', 2);
n = ws_control(s);
check('styles-3 set reaches the native control', n.Value, 2);

% styles-4: a pop-up menu: 'a|b|c' is three entries, the choice is the Value.
clear_log(f);
p = uicontrol('Style', 'popupmenu', 'String', 'a|b|c', 'Callback', @logged);
n = ws_control(p);
check('styles-4 entries', n.String, {'a', 'b', 'c'});
check('styles-4 value starts at 1', get(p, 'Value'), 1);
ws_control(p, 'value', 3);
drawnow;
check('styles-4 chosen', get(p, 'Value'), 3);
check('styles-4 callback', f_log(f), {'popupmenu 3'});
check('styles-4 a cell entry keeps its bar', numel(cellstr_of(uicontrol('Style', 'popupmenu', 'String', {'a|b'}))), 1);

% styles-5: a list box, single and multiple selection, and its top line.
clear_log(f);
l = uicontrol('Style', 'listbox', 'String', {'x', 'y', 'z', 'w'}, 'Callback', @logged);
ws_control(l, 'value', 2);
drawnow;
check('styles-5 single choice', get(l, 'Value'), 2);
check('styles-5 callback', f_log(f), {'listbox 2'});
set(l, 'Max', 2, 'Value', [1 3]);
n = ws_control(l);
check('styles-5 multiple', n.Value, [1 3]);
set(l, 'Value', []);
check('styles-5 none chosen', isempty(ws_control(l)), false);
set(l, 'ListboxTop', 3);
n = ws_control(l);
check('styles-5 top line', n.ListboxTop, 3);
ws_control(l, 'scroll', 2);
check('styles-5 the list scrolled', get(l, 'ListboxTop'), 2);
set(l, 'String', {'only'});
check('styles-5 a shorter list pulls the top line up', get(l, 'ListboxTop'), 1);
n = ws_control(l);
check('styles-5 native top line', n.ListboxTop, 1);

% styles-6: an edit field takes what is typed, then runs its Callback.
clear_log(f);
e = uicontrol('Style', 'edit', 'String', 'old', 'Callback', @logged_string);
ws_control(e, 'type', 'typed');
drawnow;
check('styles-6 string', get(e, 'String'), 'typed');
n = ws_control(e);
check('styles-6 native', n.String, {'typed'});
check('styles-6 callback', f_log(f), {'edit typed'});

% styles-7: text and frames show; clicks on a disabled or hidden control do
% nothing.
t = uicontrol('Style', 'text', 'String', sprintf('one\ntwo'), 'HorizontalAlignment', 'left');
n = ws_control(t);
check('styles-7 text lines', n.String, {'one', 'two'});
check('styles-7 alignment', n.HorizontalAlignment, 0);
fr = uicontrol('Style', 'frame');
check('styles-7 frame shown', isempty(ws_control(fr)), false);
clear_log(f);
set(b, 'Enable', 'off');
n = ws_control(b);
check('styles-7 native enable', n.Enable, 0);
ws_control(b, 'click');
set(s, 'Visible', 'off');
ws_control(s, 'value', 1);
drawnow;
check('styles-7 no callbacks', f_log(f), {});
check('styles-7 hidden slider kept its value', get(s, 'Value'), 2);
set(b, 'Enable', 'inactive');
n = ws_control(b);
check('styles-7 inactive', n.Enable, 2);

% styles-8: a callback that deletes its own control.
d = uicontrol('Callback', 'delete(get(gcf, ''CurrentObject''))');
ws_control(d, 'click');
drawnow;
check('styles-8 gone', ishandle(d), false);

% styles-9: Style changes make the native control anew; to a list with
% Value 0 the Value becomes 1 first.
c = uicontrol('Style', 'pushbutton', 'String', {'p', 'q'}, 'Value', 0);
first = ws_control(c);
set(c, 'Style', 'listbox');
check('styles-9 value 1', get(c, 'Value'), 1);
again = ws_control(c);
check('styles-9 new native control', again.Serial > first.Serial, true);
check('styles-9 native style', again.Style, 'listbox');

function logged(src, evt)
    f = get(src, 'Parent');
    set(f, 'UserData', [get(f, 'UserData'), {[get(src, 'Style') ' ' num2str(get(src, 'Value'))]}]);
end

function logged_string(src, evt)
    f = get(src, 'Parent');
    set(f, 'UserData', [get(f, 'UserData'), {[get(src, 'Style') ' ' get(src, 'String')]}]);
end

function out = f_log(f)
    out = get(f, 'UserData');
end

function clear_log(f)
    set(f, 'UserData', {});
end

function out = cellstr_of(h)
    s = ws_control(h);
    out = s.String;
end
