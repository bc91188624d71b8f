% Menu order: Position reads a menu's place among its uimenu siblings
% (the oldest first); setting it moves the menu there, and a place that
% cannot be had stays requested and keeps the menu from being made.

f = figure('MenuBar', 'none');
drawnow;
check('order-0 no built-in menus', numel(ws_menu(f)), 0);

% order-1: three menus read Positions 1, 2, 3 and the menu bar holds
% them in that order.
a = uimenu(f, 'Label', 'first');
b = uimenu(f, 'Label', 'second');
c = uimenu(f, 'Label', 'third');
check('order-1 positions', [get(a, 'Position') get(b, 'Position') get(c, 'Position')], [1 2 3]);
check('order-1 not made before the update', numel(ws_menu(f)), 0);
drawnow;
check('order-1 bar', bar_labels(f), {'first', 'second', 'third'});

% order-2: the third to Position 1: third, first, second, every request
% met.
set(c, 'Position', 1);
check('order-2 positions', [get(c, 'Position') get(a, 'Position') get(b, 'Position')], [1 2 3]);
drawnow;
check('order-2 bar', bar_labels(f), {'third', 'first', 'second'});

% order-3: back to the end with the last position there is.
set(c, 'Position', 3);
drawnow;
check('order-3 bar', bar_labels(f), {'first', 'second', 'third'});
check('order-3 positions', [get(a, 'Position') get(b, 'Position') get(c, 'Position')], [1 2 3]);

% order-4: Position 7 on the second leaves it last with its request
% pending: it warns at the next rebuild and has no native item.
lastwarn('');
set(b, 'Position', 7);
check('order-4 request', get(b, 'Position'), 7);
drawnow;
check('order-4 warning', lastwarn, 'Invalid uimenu position - not rendering');
check('order-4 bar', bar_labels(f), {'first', 'third'});
check('order-4 others', [get(a, 'Position') get(c, 'Position')], [1 2]);

% order-5: a reachable Position clears the request and the menu is made.
set(b, 'Position', 2);
drawnow;
check('order-5 bar', bar_labels(f), {'first', 'second', 'third'});

% order-6: Position 0 puts a menu first but keeps it pending: it warns at
% each rebuild and is never made.
set(c, 'Position', 0);
check('order-6 request', get(c, 'Position'), 0);
lastwarn('');
drawnow;
check('order-6 warning', lastwarn, 'Invalid uimenu position - not rendering');
check('order-6 bar', bar_labels(f), {'first', 'second'});
lastwarn('');
uimenu(f, 'Label', 'fourth');
drawnow;
check('order-6 warns again', lastwarn, 'Invalid uimenu position - not rendering');
check('order-6 bar again', bar_labels(f), {'first', 'second', 'fourth'});
set(c, 'Position', 1);
drawnow;
check('order-6 made', bar_labels(f), {'third', 'first', 'second', 'fourth'});

% order-7: Position counts only uimenu siblings, and a negative or
% fractional Position is refused.
u = uimenu(f, 'Label', 'fifth');
check('order-7 position', get(u, 'Position'), 5);
expect_error('order-7 negative', @() set(u, 'Position', -1), '');
expect_error('order-7 fraction', @() set(u, 'Position', 1.5), '');

% order-8: submenus keep their own order, under their parent's item.
g = figure('MenuBar', 'none');
top = uimenu(g, 'Label', '&Top');
x = uimenu(top, 'Label', 'x');
y = uimenu(top, 'Label', 'y');
z = uimenu(top, 'Label', 'z');
set(z, 'Position', 2);
drawnow;
bar = ws_menu(g);
check('order-8 one item', numel(bar), 1);
check('order-8 items', {bar(1).Items.Label}, {'x', 'z', 'y'});
check('order-8 positions', [get(x, 'Position') get(z, 'Position') get(y, 'Position')], [1 2 3]);

% order-9: a menu deleted takes its item with it; its siblings close up.
delete(x);
drawnow;
bar = ws_menu(g);
check('order-9 items', {bar(1).Items.Label}, {'z', 'y'});
check('order-9 positions', [get(z, 'Position') get(y, 'Position')], [1 2]);
delete(top);
check('order-9 bar empty', numel(ws_menu(g)), 0);

function labels = bar_labels(f)
    bar = ws_menu(f);
    labels = cell(1, numel(bar));
    for k = 1:numel(bar)
        labels{k} = bar(k).Label;
    end
end
