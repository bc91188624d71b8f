% The file and directory dialogs: what they are asked (ws_dialog), what
% they answer when the user chooses or cancels, and their argument checks.

ws_answer();

% fd-1: one text splits into directory, file name and pattern.
check('fd-1 cancel', uigetfile('c:/data/*.txt'), 0);
d = ws_dialog();
check('fd-1 kind', d.Kind, 'uigetfile');
check('fd-1 title', d.Title, 'Select File to Open');
check('fd-1 dir', d.Directory, 'c:/data');
check('fd-1 pattern', d.Patterns, {'*.txt'});
check('fd-1 no file', d.File, []);
check('fd-1 no descriptions', d.Descriptions, []);
check('fd-1 position', d.Position, [0 0]);
cases = {
    % text              directory   file           patterns
    'results.dat',      [],         'results.dat', {'*.dat'};
    'report',           [],         'report',      cell(1, 0);
    'c:\data\x.m',      'c:/data',  'x.m',         {'*.m'};
    '/x.m',             '/',        'x.m',         {'*.m'};
    '/home/me/',        '/home/me', [],            cell(1, 0);
    'a.tar.gz',         [],         'a.tar.gz',    {'*.gz'};
    '*',                [],         [],            {'*'};
};
for k = 1:size(cases, 1)
    uigetfile(cases{k, 1});
    d = ws_dialog();
    name = ['fd-1 ' cases{k, 1}];
    check([name ' dir'], d.Directory, cases{k, 2});
    check([name ' file'], d.File, cases{k, 3});
    check([name ' patterns'], d.Patterns, cases{k, 4});
end

% fd-2: a cell gives one filter per row, with descriptions in a second column.
uigetfile({'*.m', 'Programs'; '*.fig', 'Figures'; '*.*', 'All'});
d = ws_dialog();
check('fd-2 patterns', d.Patterns, {'*.m', '*.fig', '*.*'});
check('fd-2 descriptions', d.Descriptions, {'Programs', 'Figures', 'All'});
uigetfile({'*.m'; '*.txt'});
d = ws_dialog();
check('fd-2 column', d.Patterns, {'*.m', '*.txt'});
check('fd-2 column no descriptions', d.Descriptions, []);
spec = 'FILTERSPEC argument must be a string or an M by 1 or M by 2 cell array';
expect_error('fd-2 three columns', 'uigetfile({''a'', ''b'', ''c''; ''d'', ''e'', ''f''})', '', spec);
expect_error('fd-2 number in cell', 'uigetfile({''*.m'', 3})', '', ...
             'All elements of FILTERSPEC cell array must be strings');
expect_error('fd-2 not a string', 'uigetfile(5)', '', spec);
expect_error('fd-2 empty cell', 'uigetfile({})', '', spec);

% fd-3: answers.  A bare name lies in the initial directory; a cell names
% the directory and the filter, counted from 1.
ws_answer('uigetfile', 'b.txt');
[f, p, i] = uigetfile('/data/*.txt');
check('fd-3 bare name', {f, p, i}, {'b.txt', '/data', 1});
ws_answer('uiputfile', {'out.fig', '/tmp', 2});
[f, p, i] = uiputfile({'*.m', 'Programs'; '*.fig', 'Figures'});
check('fd-3 chosen filter', {f, p, i}, {'out.fig', '/tmp', 2});
check('fd-3 save title', ws_dialog().Title, 'Select File to Write');
check('fd-3 save kind', ws_dialog().Kind, 'uiputfile');
[f, p, i] = uiputfile('*.m');
check('fd-3 cancel three outputs', {f, p, i}, {0, 0, 0});
ws_answer('uiputfile', 0);
check('fd-3 scripted cancel', uiputfile('*.m'), 0);
ws_answer('uigetfile', 'kept.m');
check('fd-3 one queue per kind', uiputfile('*.m'), 0);
check('fd-3 the open dialog answers', uigetfile('*.m'), 'kept.m');
ws_answer('uigetfile', 'forgotten.m');
ws_answer();
check('fd-3 answers forgotten', uigetfile('*.m'), 0);
ws_answer('uigetfile', {'x', '/d', 3});
expect_error('fd-3 filter out of range', 'uigetfile(''*.m'')', 'VORMEL:Kodavine:BadAnswer');
ws_answer('uigetfile', 7);
expect_error('fd-3 answer of a wrong form', 'uigetfile(''*.m'')', 'VORMEL:Kodavine:BadAnswer');

% fd-4: title and position arguments.
uigetfile('*.m', 'Pick one');
check('fd-4 title', ws_dialog().Title, 'Pick one');
expect_error('fd-4 title not text', 'uigetfile(''*.m'', 3)', '', 'TITLE argument must be a string');
uigetfile('*.m', 't', 10.7, -20.5);
check('fd-4 x and y', ws_dialog().Position, [10 -20]);
uigetfile('*.m', 't', 'n.m', 7);
d = ws_dialog();
check('fd-4 four inputs: y', d.Position, [0 7]);
check('fd-4 default name', d.File, 'n.m');
uigetfile('*.m', 't', 'n.m', 30, 40);
check('fd-4 five inputs', ws_dialog().Position, [30 40]);
uigetfile('*.m', 't', 5);
check('fd-4 numeric third is x', ws_dialog().Position, [5 0]);
expect_error('fd-4 x not numeric', 'uigetfile(''*.m'', ''t'', ''n'', ''x'', 1)', '', 'X argument must be numeric');
expect_error('fd-4 y not numeric', 'uigetfile(''*.m'', ''t'', 1, ''y'')', '', 'Y argument must be numeric');
expect_error('fd-4 y of five', 'uigetfile(''*.m'', ''t'', ''n'', 1, ''y'')', '', 'Y argument must be numeric');
% positions no integer holds are refused, not converted
bad = {'NaN', 'Inf', '-Inf', '1e10', '-3e9'};
for k = 1:numel(bad)
    expect_error(['fd-4 x ' bad{k}], ['uigetfile(''*.m'', ''t'', ' bad{k} ')'], '', ...
                 'X argument must be a finite number in the integer range');
    expect_error(['fd-4 y ' bad{k}], ['uigetfile(''*.m'', ''t'', 1, ' bad{k} ')'], '', ...
                 'Y argument must be a finite number in the integer range');
end

% fd-5: a text third input replaces the directory and the file name.
uigetfile('c:/data/*.txt', 't', 'd:/other/x.txt');
d = ws_dialog();
check('fd-5 dir', d.Directory, 'd:/other');
check('fd-5 file', d.File, 'x.txt');
check('fd-5 pattern kept', d.Patterns, {'*.txt'});

% fd-6: the directory dialog.
check('fd-6 cancel', uigetdir(), 0);
d = ws_dialog();
check('fd-6 kind', d.Kind, 'uigetdir');
check('fd-6 title', d.Title, 'Select Directory to Open');
check('fd-6 one filter', d.Patterns, {'*'});
check('fd-6 no start', d.Directory, []);
uigetdir('');
check('fd-6 empty start ignored', ws_dialog().Directory, []);
ws_answer('uigetdir', '/tmp/chosen');
check('fd-6 answered', uigetdir('c:\start', 'Where'), '/tmp/chosen');
d = ws_dialog();
check('fd-6 start', d.Directory, 'c:/start');
check('fd-6 own title', d.Title, 'Where');
expect_error('fd-6 start not text', 'uigetdir(5)', '', 'STARTPATH argument must be a string');
expect_error('fd-6 title not text', 'uigetdir(''a'', 5)', '', 'TITLE argument must be a string');
expect_error('fd-6 three inputs', 'uigetdir(''a'', ''b'', ''c'')', 'VORMEL:maxrhs');
expect_error('fd-6 two outputs', '[a, b] = uigetdir()', 'VORMEL:maxlhs');
expect_error('fd-6 six inputs of uigetfile', 'uigetfile(1, 2, 3, 4, 5, 6)', 'VORMEL:maxrhs');

% fd-7: a dialog opens whatever the names hold: nothing is run or opened.
n = ws_dialog().Count;
ws_answer('uigetfile', {'$(touch x); rm -rf /', '`id`'});
[f, p] = uigetfile('; echo hi > /tmp/kd_dialog_probe');
check('fd-7 name back as given', {f, p}, {'$(touch x); rm -rf /', '`id`'});
check('fd-7 one dialog', ws_dialog().Count, n + 1);
