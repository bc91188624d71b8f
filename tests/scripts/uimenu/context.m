% Context menus: shown at their Position (from the figure's bottom left)
% when Visible is set on, or at the pointer on a right-click of an object
% that names them, with their Callback run first; their items clicked.

f = figure('MenuBar', 'none', 'Position', [100 100 400 300]);
drawnow;
win = ws_window(f);
left = win.Rect(1);
top = win.Rect(2);
height = win.Rect(4) - win.Rect(2);

% ctx-1: Visible on shows the menu at Position, flipped against the
% figure's height and on the screen; Visible reads off again.
c = uicontextmenu('Position', [10 20]);
one = uimenu(c, 'Label', '&One');
two = uimenu(c, 'Label', 'Two', 'Separator', 'on');
check('ctx-1 factory', [get(uicontextmenu, 'Position') strcmp(get(c, 'Visible'), 'off')], [0 0 1]);
shown = ws_menu('context').Shown;
set(c, 'Visible', 'on');
p = ws_menu('context');
check('ctx-1 shown once', p.Shown, shown + 1);
check('ctx-1 the menu', p.Handle, c);
check('ctx-1 point', p.Point, [left + 10, top + height - 20]);
check('ctx-1 items', {p.Items.Label}, {'One', 'Two'});
check('ctx-1 mnemonic', p.Items(1).Mnemonic, 'O');
check('ctx-1 separator', [p.Items.Separator], [false true]);
check('ctx-1 Visible off again', get(c, 'Visible'), 'off');
set(c, 'Position', [10.9 20.9]);
set(c, 'Visible', 'on');
check('ctx-1 truncated', ws_menu('context').Point, [left + 10, top + height - 20]);

% ctx-2: a point outside the 16-bit range is held at its ends and NaN is
% 0, before it is taken to the screen.
set(c, 'Position', [NaN 1e12], 'Visible', 'on');
check('ctx-2 NaN and huge', ws_menu('context').Point, [left + 0, top + height - 32767]);
set(c, 'Position', [-1e12 NaN], 'Visible', 'on');
check('ctx-2 negative huge', ws_menu('context').Point, [left - 32768, top + height]);
set(c, 'Position', [Inf -Inf], 'Visible', 'on');
check('ctx-2 infinite', ws_menu('context').Point, [min(left + 32767, 32767), min(top + 32767, 32767)]);

% ctx-3: a click on an item of the menu up runs its Callback and closes
% the menu; a click on an item of a menu that is not up does nothing.
set(0, 'UserData', {});
set(one, 'Callback', @on_item);
set(c, 'Position', [10 20], 'Visible', 'on');
check('ctx-3 clickable', ws_menu(one), true);
drawnow;
check('ctx-3 ran', get(0, 'UserData'), {'item &One'});
check('ctx-3 closed', isempty(ws_menu('context').Handle), true);
check('ctx-3 not up', ws_menu(one), false);
drawnow;
check('ctx-3 nothing more', numel(get(0, 'UserData')), 1);

% ctx-4: a right-click on an object whose UIContextMenu names the menu
% runs the menu's Callback and then shows it at the pointer.
set(0, 'UserData', {});
set(c, 'Callback', @on_menu);
a = axes('Units', 'pixels', 'Position', [101 101 200 150]);
set(a, 'UIContextMenu', c);
ws_button_down(f, [150 150], 'alt');
ws_button_up(f, [150 150]);
drawnow;
check('ctx-4 callback', get(0, 'UserData'), {'menu'});
p = ws_menu('context');
check('ctx-4 shown', p.Handle, c);
check('ctx-4 at the pointer', p.Point, [left + 149, top + height - 150]);
ws_menu(two);
drawnow;
check('ctx-4 item without callback closes it', isempty(ws_menu('context').Handle), true);

% ctx-5: a normal click shows nothing; a menu deleted in its own Callback
% is not shown.
set(0, 'UserData', {});
shown = ws_menu('context').Shown;
ws_button_down(f, [150 150]);
ws_button_up(f, [150 150]);
drawnow;
check('ctx-5 normal click', ws_menu('context').Shown, shown);
set(c, 'Callback', @delete_self);
ws_button_down(f, [150 150], 'alt');
ws_button_up(f, [150 150]);
drawnow;
check('ctx-5 deleted', ishandle(c), false);
check('ctx-5 not shown', ws_menu('context').Shown, shown);
check('ctx-5 UIContextMenu cleared', isempty(get(a, 'UIContextMenu')), true);

% ctx-6: an item moved out of a context menu into the menu bar is made
% there; the menu bar's menus never show in a popup.
d = uicontextmenu;
x = uimenu(d, 'Label', 'x');
set(x, 'Parent', f);
drawnow;
check('ctx-6 in the bar', {ws_menu(f).Label}, {'x'});

function on_item(menu, ~)
    set(0, 'UserData', [get(0, 'UserData') {['item ' get(menu, 'Label')]}]);
end

function on_menu(~, ~)
    set(0, 'UserData', [get(0, 'UserData') {'menu'}]);
end

function delete_self(menu, ~)
    delete(menu);
end
