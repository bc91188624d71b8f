% findobj on a tree of a few hundred objects: every kind of query.

% Two figures, each with four axes of 40 lines: 2 + 8 + 320 objects.
colors = {'red', 'green', 'blue', 'black'};
figs = zeros(2, 1);
lines = zeros(320, 1);
k = 0;
for i = 1:2
    figs(i) = kdtest_object('figure', 'Parent', 0, 'Tag', sprintf('fig%d', i));
    for j = 1:4
        ax = kdtest_object('axes', 'Parent', figs(i), 'Tag', 'ax', 'UserData', j);
        for m = 1:40
            k = k + 1;
            lines(k) = kdtest_object('line', 'Parent', ax, 'Tag', colors{mod(k, 4) + 1}, 'UserData', k);
        end
    end
end

% findobj-1: no arguments: the root and everything below it, a column.
all = findobj();
check('findobj-1 count', size(all), [331 1]);
check('findobj-1 the root first', all(1), 0);
check('findobj-1 then the figures', all(2:3), figs([2; 1]));

% findobj-2: property/value pairs, names without regard to case.
check('findobj-2 by type', numel(findobj('Type', 'line')), 320);
check('findobj-2 by tag', numel(findobj('tag', 'red')), 80);
check('findobj-2 two pairs', numel(findobj('Type', 'axes', 'UserData', 2)), 2);
check('findobj-2 a number', findobj('UserData', 17), lines(17));
check('findobj-2 below one figure', numel(findobj(figs(1), 'Type', 'line')), 160);
check('findobj-2 no match', size(findobj('Tag', 'purple')), [0 1]);
check('findobj-2 a word the property does not have', size(findobj('Visible', 'sideways')), [0 1]);
check('findobj-2 several starts', numel(findobj(figs, 'Tag', 'ax')), 8);

% findobj-3: -regexp, -property.
check('findobj-3 pattern', numel(findobj('-regexp', 'Tag', '^(red|blue)$')), 160);
check('findobj-3 pattern on figures', findobj('-regexp', 'Tag', 'fig2'), figs(2));
check('findobj-3 has the property', numel(findobj('-property', 'UserData')), 331);
check('findobj-3 no such property', size(findobj('-property', 'NoSuchThing')), [0 1]);

% findobj-4: depth and flat.
check('findobj-4 depth 1', findobj(0, '-depth', 1), [0; figs([2; 1])]);
check('findobj-4 depth 2 axes', numel(findobj('-depth', 2, 'Type', 'axes')), 8);
check('findobj-4 depth 2 no lines', numel(findobj('-depth', 2, 'Type', 'line')), 0);
check('findobj-4 flat', findobj(figs(1), 'flat'), figs(1));
check('findobj-4 FLAT with a pair', size(findobj(figs(1), 'FLAT', 'Type', 'axes')), [0 1]);
check('findobj-4 flat several', findobj(figs, 'flat', 'Tag', 'fig2'), figs(2));

% findobj-5: logical operators: -not tightest, then -and, -xor, -or.
check('findobj-5 or', numel(findobj('Tag', 'red', '-or', 'Tag', 'blue')), 160);
check('findobj-5 not', numel(findobj('-not', 'Type', 'line')), 11);
check('findobj-5 and', findobj('Tag', 'red', '-and', 'UserData', 4), lines(4));
check('findobj-5 xor', numel(findobj('Type', 'axes', '-xor', 'Tag', 'ax')), 0);
check('findobj-5 precedence', numel(findobj('Tag', 'fig1', '-or', 'Type', 'axes', '-and', 'UserData', 1)), 3);
check('findobj-5 not and', numel(findobj('-not', 'Tag', 'red', '-and', 'Type', 'line')), 240);

% findobj-6: hidden handles are neither found nor searched below.
set(figs(2), 'HandleVisibility', 'off');
check('findobj-6 hidden figure', numel(findobj('Type', 'line')), 160);
check('findobj-6 a hidden start is searched', numel(findobj(figs(2), 'Type', 'line')), 160);
set(0, 'ShowHiddenHandles', 'on');
check('findobj-6 shown', numel(findobj('Type', 'line')), 320);
set(0, 'ShowHiddenHandles', 'off');
set(figs(2), 'HandleVisibility', 'on');

% findobj-7: bad queries and handles.
expect_error('findobj-7 dead handle', @() findobj([figs; 12345]), '', 'Invalid handle');
expect_error('findobj-7 a name without a value', @() findobj('Tag'), '', 'The find option ''Tag'' needs a value');
expect_error('findobj-7 misplaced operator', @() findobj('-or', 'Tag', 'x'), '', ...
             'Misplaced logical operator ''-or''');
expect_error('findobj-7 bad depth', @() findobj('-depth', -1), '', ...
             'The search depth must be a non-negative number');

% findobj-8: the result follows deletions.
delete(figs(1));
check('findobj-8 after delete', numel(findobj('Type', 'line')), 160);
delete(figs(2));
check('findobj-8 only the root', findobj(), 0);
