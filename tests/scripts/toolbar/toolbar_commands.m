% The toolbar commands as a host user meets them: their forms, default
% parents, properties and exact messages.

f = figure;
ax = axes('Parent', f);

% commands-1: the leading argument names the parent, of the right class only.
expect_error('commands-1 uitoolbar in axes', @() uitoolbar(ax), '', 'Invalid object handle');
expect_error('commands-1 uipushtool in figure', @() uipushtool(f), '', 'Invalid parent handle');
expect_error('commands-1 uitoggletool in figure', @() uitoggletool(f), '', 'Invalid object handle');
expect_error('commands-1 stale handle', @() uipushtool(12345.5), '', 'Invalid parent handle');
tb = uitoolbar(f, 'Tag', 'mine');
check('commands-1 toolbar parent', get(tb, 'Parent'), f);
check('commands-1 type', get(tb, 'Type'), 'uitoolbar');
p = uipushtool(tb);
t = uitoggletool(tb);
check('commands-1 tool parents', [get(p, 'Parent'), get(t, 'Parent')], [tb, tb]);
expect_error('commands-1 two leading', @() uipushtool(tb, tb), 'VORMEL:maxrhs', 'Too many input arguments.');

% commands-2: factory values.
check('commands-2 Enable', get(p, 'Enable'), 'on');
check('commands-2 Separator', get(p, 'Separator'), 'off');
check('commands-2 TooltipString', get(p, 'TooltipString'), '');
check('commands-2 CData', get(p, 'CData'), []);
check('commands-2 State', get(t, 'State'), 'off');
check('commands-2 Visible', {get(tb, 'Visible'), get(p, 'Visible'), get(t, 'Visible')}, {'on', 'on', 'on'});
expect_error('commands-2 no State on a push tool', @() get(p, 'State'), '', 'Invalid uipushtool property: ''State''');

% commands-3: without a parent, a tool goes into the current figure's
% first visible toolbar, made when there is none; the built-in toolbar,
% whose handle is hidden, does not count.
g = figure;
p1 = uipushtool;
bar = get(p1, 'Parent');
check('commands-3 new toolbar', get(bar, 'Type'), 'uitoolbar');
check('commands-3 in the current figure', get(bar, 'Parent'), g);
p2 = uitoggletool('TooltipString', 'second');
check('commands-3 same toolbar', get(p2, 'Parent'), bar);
check('commands-3 one visible toolbar', numel(findobj(g, 'Type', 'uitoolbar')), 1);
set(0, 'ShowHiddenHandles', 'on');
check('commands-3 and the built-in one', numel(findobj(g, 'Type', 'uitoolbar')), 2);
set(0, 'ShowHiddenHandles', 'off');

% commands-4: CData is checked like a uicontrol's.
expect_error('commands-4 text', @() set(p, 'CData', 'abc'), '', 'Numeric Matrix required for image CData');
expect_error('commands-4 not true colour', @() set(p, 'CData', zeros(16, 16)), '', ...
             'uicontrol CData property must be Truecolor');
expect_error('commands-4 range', @() set(t, 'CData', 1.5 * ones(2, 2, 3)), '', ...
             'TrueColor CData contains element out of range 0.0 <= value <= 1.0');
set(p, 'CData', 0.5 * ones(40, 10, 3));
check('commands-4 any size', size(get(p, 'CData')), [40 10 3]);
set(p, 'CData', uint8(200 * ones(2, 3, 3)));
check('commands-4 uint8 kept', class(get(p, 'CData')), 'uint8');
set(p, 'CData', logical(ones(1, 1, 3)));
check('commands-4 other classes made double', get(p, 'CData'), ones(1, 1, 3));
set(p, 'CData', []);
check('commands-4 cleared', get(p, 'CData'), []);

% commands-5: enumerations and strings.
set(p, 'Enable', 'off', 'Separator', 'on', 'TooltipString', 'Tip');
check('commands-5 values', {get(p, 'Enable'), get(p, 'Separator'), get(p, 'TooltipString')}, {'off', 'on', 'Tip'});
expect_error('commands-5 bad word', @() set(t, 'State', 'maybe'), '', 'Bad value for uitoggletool property: ''State''');

% commands-6: a push tool whose CreateFcn deletes it answers no object.
h = uipushtool(tb, 'CreateFcn', @delete_self);
check('commands-6 no object', isempty(h), true);
check('commands-6 tools left', numel(get(tb, 'Children')), 2);

% commands-7: deleting a toolbar takes its tools.
delete(tb);
check('commands-7 tools gone', [ishandle(p), ishandle(t)], [false, false]);
close('all');

function delete_self(src, ~)
    delete(src);
end
