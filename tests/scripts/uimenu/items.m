% Native menu items follow their uimenus: the built-in menu bar of a new
% figure, each property a realised item shows, clicks that run Callback,
% and items that go with their menus.

% items-1: a new figure's menu bar holds the built-in figure file's
% entries, in order, with their mnemonics; MenuBar none takes them away.
f = figure;
drawnow;
bar = ws_menu(f);
check('items-1 labels', {bar.Label}, {'File', 'Edit', 'View', 'Insert', 'Tools', 'Window', 'Help'});
check('items-1 mnemonics', [bar.Mnemonic], 'FEVITWH');
check('items-1 hidden handles', numel(findobj(f, 'Type', 'uimenu')), 0);
set(f, 'MenuBar', 'none');
drawnow;
check('items-1 none', numel(ws_menu(f)), 0);
set(f, 'MenuBar', 'figure');
drawnow;
check('items-1 back', numel(ws_menu(f)), 7);
set(f, 'MenuBar', 'none');
drawnow;

% items-2: a menu's properties as its native item shows them, before and
% after each change.
m = uimenu(f, 'Label', '&Options', 'Checked', 'on', 'Separator', 'on', 'Enable', 'off', ...
           'Accelerator', 'o', 'ForegroundColor', [1 0 0]);
drawnow;
item = ws_menu(f);
check('items-2 made', numel(item), 1);
check('items-2 checked', item.Checked, true);
check('items-2 separator', item.Separator, true);
check('items-2 enable', item.Enable, false);
check('items-2 accelerator', item.Accelerator, 'o');
check('items-2 colour', item.Color, [1 0 0]);
set(m, 'Checked', 'off', 'Separator', 'off', 'Enable', 'on', 'ForegroundColor', [0 0 1], 'Visible', 'off');
item = ws_menu(f);
check('items-2 checked off', item.Checked, false);
check('items-2 separator off', item.Separator, false);
check('items-2 enable on', item.Enable, true);
check('items-2 colour changed', item.Color, [0 0 1]);
check('items-2 hidden', item.Visible, false);
set(m, 'Visible', 'on');

% items-3: the factory values and the reads of a fresh menu.
n = uimenu(f);
check('items-3 Label', get(n, 'Label'), '');
check('items-3 Checked', get(n, 'Checked'), 'off');
check('items-3 Enable', get(n, 'Enable'), 'on');
check('items-3 Separator', get(n, 'Separator'), 'off');
check('items-3 Visible', get(n, 'Visible'), 'on');
check('items-3 ForegroundColor', get(n, 'ForegroundColor'), [0 0 0]);
check('items-3 Type', get(n, 'Type'), 'uimenu');
check('items-3 Parent', get(n, 'Parent'), f);
lastwarn('');
bg = get(n, 'BackgroundColor');
check('items-3 BackgroundColor', abs(bg - 179 / 255) < 1e-12, [true true true]);
check('items-3 BackgroundColor is obsolete', lastwarn, ...
      'uimenu BackgroundColor is non-functional, and will be removed in a future release.');
delete(n);

% items-4: a click runs Callback with the menu's figure current and the
% menu as CurrentMenu; the click is posted, so it waits for the events.
set(0, 'UserData', {});
set(m, 'Callback', @on_click);
g = figure('MenuBar', 'none');
check('items-4 shown', ws_menu(m), true);
check('items-4 posted', numel(get(0, 'UserData')), 0);
drawnow;
check('items-4 ran', get(0, 'UserData'), {'click &Options'});
check('items-4 current figure', get(0, 'CurrentFigure'), f);

% items-5: a disabled or hidden item cannot be clicked, nor an item under
% a disabled parent; a menu never made has nothing to click.
set(0, 'UserData', {});
set(m, 'Enable', 'off');
check('items-5 disabled', ws_menu(m), false);
drawnow;
set(m, 'Enable', 'on', 'Visible', 'off');
check('items-5 hidden', ws_menu(m), false);
drawnow;
set(m, 'Visible', 'on');
sub = uimenu(m, 'Label', 'Sub', 'Callback', @on_click);
drawnow;
set(m, 'Enable', 'off');
check('items-5 parent disabled', ws_menu(sub), false);
drawnow;
check('items-5 nothing ran', numel(get(0, 'UserData')), 0);
set(m, 'Enable', 'on');
check('items-5 submenu', ws_menu(sub), true);
drawnow;
check('items-5 submenu ran', get(0, 'UserData'), {'click Sub'});
late = uimenu(m, 'Label', 'Late');
check('items-5 not yet made', ws_menu(late), false);

% items-6: a click whose callback deletes its menu; a click on a menu
% deleted before the events run does nothing.
set(0, 'UserData', {});
set(sub, 'Callback', @delete_self);
ws_menu(sub);
drawnow;
check('items-6 deleted itself', ishandle(sub), false);
item = ws_menu(f);
check('items-6 item gone', {item.Items.Label}, {'Late'});
set(late, 'Callback', @on_click);
ws_menu(late);
delete(late);
drawnow;
check('items-6 nothing ran', numel(get(0, 'UserData')), 0);

% items-7: a menu moved to another figure leaves its bar for the other's.
set(m, 'Parent', g);
drawnow;
check('items-7 left', numel(ws_menu(f)), 0);
check('items-7 arrived', {ws_menu(g).Label}, {'Options'});
close(f);
close(g);

% items-8: a made menu holds its ForegroundColor as a fixed colour of the
% window, follows a new colour, and gives it back when it goes.
h = figure('MenuBar', 'none');
drawnow;
base = ws_window(h).FixedColors;
m = uimenu(h, 'Label', 'coloured', 'ForegroundColor', [1 0 0]);
check('items-8 not before it is made', ws_window(h).FixedColors, base);
drawnow;
check('items-8 held', ws_window(h).FixedColors, [base; 1 0 0]);
set(m, 'ForegroundColor', [0 1 0]);
check('items-8 replaced', ws_window(h).FixedColors, [base; 0 1 0]);
delete(m);
check('items-8 given back', ws_window(h).FixedColors, base);
close(h);

function on_click(menu, ~)
    set(0, 'UserData', [get(0, 'UserData') {['click ' get(menu, 'Label')]}]);
    fig = get(menu, 'Parent');
    while ~strcmp(get(fig, 'Type'), 'figure')
        fig = get(fig, 'Parent');
    end
    check('CurrentMenu', get(fig, 'CurrentMenu'), menu);
end

function delete_self(menu, ~)
    delete(menu);
end
