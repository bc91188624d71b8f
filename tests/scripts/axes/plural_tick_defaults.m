% Defaults given under the obsolete plural names XMinorTicks and
% XTickLabels (and Y, Z) are stored under the singular property of the
% axis they name, and new axes take them from there.

warning('off', 'VORMEL:Kodavine:RenamedProperty:YMinorTicks');
warning('off', 'VORMEL:Kodavine:RenamedProperty:ZMinorTicks');
warning('off', 'VORMEL:Kodavine:RenamedProperty:XMinorTicks');
warning('off', 'VORMEL:Kodavine:RenamedProperty:XTickLabels');
warning('off', 'VORMEL:Kodavine:RenamedProperty:ZTickLabels');

% plural-1: YMinorTicks on the root lands on YMinorTick alone.
set(0, 'DefaultAxesYMinorTicks', 'on');
check('plural-1 singular default', get(0, 'DefaultAxesYMinorTick'), 'on');
check('plural-1 listed singular', fieldnames(get(0, 'Default')), {'defaultAxesYMinorTick'});
f = figure;
a = axes('Parent', f);
check('plural-1 new axes', get(a, 'YMinorTick'), 'on');
check('plural-1 other axes untouched', get(a, 'XMinorTick'), 'off');
check('plural-1 z untouched', get(a, 'ZMinorTick'), 'off');
set(0, 'DefaultAxesYMinorTick', 'remove');

% plural-2: the name's case does not matter; the letter is the axis'.
set(0, 'defaultaxeszminorticks', 'on');
check('plural-2 z', get(0, 'DefaultAxesZMinorTick'), 'on');
check('plural-2 x', get(0, 'DefaultAxesXMinorTick'), 'off');
set(0, 'DefaultAxesZMinorTick', 'remove');

% plural-3: ZTickLabels on a figure, as a "|" list and as a cell.
set(f, 'DefaultAxesZTickLabels', 'a|b');
check('plural-3 listed singular', fieldnames(get(f, 'Default')), {'defaultAxesZTickLabel'});
b = axes('Parent', f);
check('plural-3 new axes', get(b, 'ZTickLabel'), ['a'; 'b']);
check('plural-3 x labels untouched', get(b, 'XTickLabelMode'), 'auto');
set(f, 'DefaultAxesXTickLabels', {'p', 'q'});
check('plural-3 x cell', get(f, 'DefaultAxesXTickLabel'), {'p'; 'q'});

% plural-4: a value the singular refuses is refused under the plural name.
expect_error('plural-4 bad value', 'set(0, ''DefaultAxesXMinorTicks'', ''maybe'')', '', ...
             'Bad value for axes property: ''XMinorTicks''');
check('plural-4 nothing stored', isempty(fieldnames(get(0, 'Default'))), true);

close(f);
