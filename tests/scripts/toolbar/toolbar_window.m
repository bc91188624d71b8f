% Native toolbars and buttons: made when the figure rebuilds, following
% their objects' properties, clicked and toggled as a user would.

f = figure;
drawnow;

% window-1: a new figure's toolbar holds the tools its figure file gives.
bars = ws_tool(f);
check('window-1 one native toolbar', numel(bars), 1);
builtin = bars(1).Buttons;
check('window-1 tools', {builtin.Tooltip}, {'New Figure', 'Open File', 'Save Figure', 'Print Figure', ...
                                            'Edit Plot', 'Zoom In', 'Zoom Out', 'Rotate 3D'});
check('window-1 styles', {builtin.Style}, {'push', 'push', 'push', 'push', 'toggle', 'toggle', 'toggle', 'toggle'});
check('window-1 separators', [builtin.Separator], logical([0 0 0 0 1 1 0 0]));
check('window-1 images', size(builtin(1).Image), [16 16 3]);
set(0, 'ShowHiddenHandles', 'on');
check('window-1 objects', numel(findobj(f, 'Type', 'uipushtool')) + numel(findobj(f, 'Type', 'uitoggletool')), 8);
set(0, 'ShowHiddenHandles', 'off');

% window-2: a toolbar made by a command has no native part until the
% figure rebuilds; then one button per tool, in the order they were made.
tb = uitoolbar(f);
p = uipushtool(tb, 'TooltipString', 'push me', 'ClickedCallback', {@note, 'clicked'});
t = uitoggletool(tb, 'TooltipString', 'toggle me', 'Separator', 'on', 'ClickedCallback', {@note, 'clicked'}, ...
                 'OnCallback', {@note, 'on'}, 'OffCallback', {@note, 'off'});
check('window-2 not yet', numel(ws_tool(f)), 1);
drawnow;
bars = ws_tool(f);
check('window-2 made', numel(bars), 2);
mine = bars(2).Buttons;
check('window-2 buttons', {mine.Style; mine.Tooltip}, {'push', 'toggle'; 'push me', 'toggle me'});
check('window-2 separator', [mine.Separator], [false true]);
check('window-2 laid out', bars(2).Updates >= 1, true);

% window-3: property changes reach the buttons.
set(p, 'Enable', 'off', 'TooltipString', 'now off', 'Separator', 'on');
set(t, 'Visible', 'off');
mine = buttons(f, 2);
check('window-3 enable', [mine.Enable], [false true]);
check('window-3 tooltip', mine(1).Tooltip, 'now off');
check('window-3 separator', mine(1).Separator, true);
check('window-3 visible', [mine.Visible], [true false]);
set(tb, 'Visible', 'off');
bars = ws_tool(f);
check('window-3 toolbar hidden', bars(2).Visible, false);
set(tb, 'Visible', 'on');
set(p, 'Enable', 'on');
set(t, 'Visible', 'on');

% window-4: a push button's click runs ClickedCallback.
set(0, 'UserData', {});
ws_tool(p);
check('window-4 posted', isempty(get(0, 'UserData')), true);
drawnow;
check('window-4 clicked', get(0, 'UserData'), {'clicked'});

% window-5: a toggle button's click sets State from the button (OnCallback
% or OffCallback) and then runs ClickedCallback.
set(0, 'UserData', {});
ws_tool(t);
drawnow;
check('window-5 on', get(t, 'State'), 'on');
check('window-5 on order', get(0, 'UserData'), {'on', 'clicked'});
ws_tool(t);
drawnow;
check('window-5 off', get(t, 'State'), 'off');
check('window-5 off order', get(0, 'UserData'), {'on', 'clicked', 'off', 'clicked'});

% window-6: State set by program runs OnCallback or OffCallback only, and
% the button follows.
set(0, 'UserData', {});
set(t, 'State', 'on');
check('window-6 on only', get(0, 'UserData'), {'on'});
mine = buttons(f, 2);
check('window-6 button state', mine(2).State, true);
set(t, 'State', 'off');
check('window-6 off', get(0, 'UserData'), {'on', 'off'});

% window-7: a disabled or hidden button takes no click.
set(0, 'UserData', {});
set(p, 'Enable', 'off');
ws_tool(p);
set(t, 'Visible', 'off');
ws_tool(t);
drawnow;
check('window-7 nothing ran', get(0, 'UserData'), {});
check('window-7 state kept', get(t, 'State'), 'off');
set(p, 'Enable', 'on');
set(t, 'Visible', 'on');

% window-8: a tool deleted by its own OnCallback: the click ends there.
d = uitoggletool(tb, 'OnCallback', @delete_self, 'ClickedCallback', {@note, 'clicked'});
drawnow;
check('window-8 three buttons', numel(buttons(f, 2)), 3);
set(0, 'UserData', {});
ws_tool(d);
drawnow;
check('window-8 gone', ishandle(d), false);
check('window-8 no ClickedCallback', get(0, 'UserData'), {});
check('window-8 button gone', numel(buttons(f, 2)), 2);

% window-9: deleting a tool takes its button; deleting the toolbar takes
% the native toolbar.
delete(p);
mine = buttons(f, 2);
check('window-9 one button left', {mine.Tooltip}, {'toggle me'});
delete(tb);
check('window-9 native toolbar gone', numel(ws_tool(f)), 1);

% window-10: a toolbar moved to another figure leaves its native toolbar
% behind and gets one there at the next rebuild.
g = figure;
tb2 = uitoolbar(g);
uipushtool(tb2);
drawnow;
check('window-10 in g', numel(ws_tool(g)), 2);
set(tb2, 'Parent', f);
check('window-10 left g', numel(ws_tool(g)), 1);
drawnow;
bars = ws_tool(f);
check('window-10 in f', [numel(bars), numel(bars(end).Buttons)], [2 1]);
close('all');

function b = buttons(fig, k)
    bars = ws_tool(fig);
    b = bars(k).Buttons;
end

function note(~, ~, what)
    set(0, 'UserData', [get(0, 'UserData'), {what}]);
end

function delete_self(src, ~)
    delete(src);
end
