% When the window system cannot make a native toolbar, and objects that
% go while their command still runs.

f = figure;
drawnow;
msg = sprintf(['Windows system resources exhausted -- Windows may crash!\nYou can reclaim system resources by ' ...
               'closing any open applications.\nAdditionally, we recommend you save your data and restart ' ...
               'VORMEL.\nFor more information, please see ''Known Software and Documentation Problems''']);

% failures-1: the native toolbar is made at the figure's rebuild; when the
% window system cannot make it, that rebuild raises the message and the
% next one makes it.
tb = uitoolbar(f);
uipushtool(tb, 'TooltipString', 'later');
ws_tool('fail', 1);
expect_error('failures-1 exhausted', 'drawnow', '', msg);
check('failures-1 none made', numel(ws_tool(f)), 1);
drawnow;
bars = ws_tool(f);
check('failures-1 made at the next rebuild', numel(bars), 2);
check('failures-1 with its tool', bars(2).Buttons(1).Tooltip, 'later');

% failures-2: a new figure whose built-in toolbar cannot be made.
ws_tool('fail', 1);
expect_error('failures-2 new figure', 'figure; drawnow', '', msg);
g = gcf;
drawnow;
check('failures-2 made afterwards', numel(ws_tool(g)), 1);

% failures-3: a refused pair takes the half-made object away before the
% error goes on.
drawnow;
before = numel(get(tb, 'Children'));
expect_error('failures-3 refused tool', @() uitoggletool(tb, 'Tag', 'half', 'Separator', 'maybe'), '', ...
             'Bad value for uitoggletool property: ''Separator''');
check('failures-3 no tool left behind', numel(get(tb, 'Children')), before);
expect_error('failures-3 refused toolbar', @() uitoolbar(f, 'Visible', 'maybe'), '', ...
             'Bad value for uitoolbar property: ''Visible''');
check('failures-3 no toolbar left behind', numel(findobj(f, 'Type', 'uitoolbar')), 1);

% failures-4: objects whose CreateFcn deletes them while their command
% holds them: the commands end cleanly.
h = uitoggletool(tb, 'CreateFcn', @delete_self);
check('failures-4 toggle tool gone', ishandle(h), false);
h = uitoolbar(f, 'CreateFcn', @delete_self);
check('failures-4 toolbar gone', ishandle(h), false);
check('failures-4 tools left', numel(get(tb, 'Children')), before);
close('all');

function delete_self(src, ~)
    delete(src);
end
