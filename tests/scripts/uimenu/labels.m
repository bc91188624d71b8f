% Menu labels as users see them: the mnemonic marker, "&&" for a literal
% ampersand, the Label read back as set, and the one-character
% Accelerator.

f = figure;
drawnow;

% label-1: each Label against the label the native item shows and its
% mnemonic ('' for none).
cases = {'&File',          'File',         'F'; ...
         'Save && E&xit',  'Save & Exit',  'x'; ...
         'P&Q&R',          'PQR',          'R'; ...
         'Tools&',         'Tools',        ''; ...
         '&',              ' ',            ''; ...
         '&&',             '&',            ''; ...
         '&&&x',           '&x',           'x'; ...
         'a&&&b',          'a&b',          'b'; ...
         'Plain',          'Plain',        ''; ...
         '',               '',             ''};
for k = 1:size(cases, 1)
    m = uimenu(f, 'Label', cases{k, 1});
    drawnow;
    item = native_item(f, m);
    name = sprintf('label-1 %s', cases{k, 1});
    check([name ' Label'], get(m, 'Label'), cases{k, 1});
    check([name ' shown'], item.Label, cases{k, 2});
    check([name ' mnemonic'], item.Mnemonic, cases{k, 3});
    delete(m);
end

% label-2: a character 17 in the Label is an ordinary character, both in
% the text and as the mnemonic.
label = sprintf('A%c&&B&%c', 17, 17);
m = uimenu(f, 'Label', label);
drawnow;
item = native_item(f, m);
check('label-2 shown', double(item.Label), [65 17 38 66 17]);
check('label-2 mnemonic', double(item.Mnemonic), 17);
check('label-2 Label', get(m, 'Label'), label);
delete(m);

% label-3: relabelling a realised menu shows the new label, not the Label
% as set.
m = uimenu(f, 'Label', 'One');
drawnow;
set(m, 'Label', 'Save && E&xit');
item = native_item(f, m);
check('label-3 shown', item.Label, 'Save & Exit');
check('label-3 mnemonic', item.Mnemonic, 'x');
check('label-3 Label', get(m, 'Label'), 'Save && E&xit');

% label-4: Accelerator reads '' when there is none and keeps one character.
check('label-4 none', get(m, 'Accelerator'), '');
set(m, 'Accelerator', 'q');
check('label-4 set', get(m, 'Accelerator'), 'q');
check('label-4 native', native_item(f, m).Accelerator, 'q');
set(m, 'Accelerator', '');
check('label-4 cleared', get(m, 'Accelerator'), '');
check('label-4 native cleared', native_item(f, m).Accelerator, '');
expect_error('label-4 two characters', @() set(m, 'Accelerator', 'ab'), '');
check('label-4 unchanged', get(m, 'Accelerator'), '');

function item = native_item(f, m)
    bar = ws_menu(f);
    item = [];
    for k = 1:numel(bar)
        if bar(k).Handle == m
            item = bar(k);
        end
    end
    if isempty(item)
        error('test:failed', 'no native item for the menu');
    end
end
