% The tree commands on the root alone (no creation command exists yet).

% root-1: application data of the root.
setappdata(0, 'k', 1);
setappdata(0, 'k', [1 2]);
s = get(0, 'ApplicationData');
check('root-1 value', s.k, [1 2]);
rmappdata(0, 'k');
expect_error('root-1 removed twice', @() rmappdata(0, 'k'), '', 'Invalid root user property: ''k''');

% root-2: findobj from the root.
check('root-2 everything', findobj(), 0);
check('root-2 flat', findobj(0, 'flat'), 0);
check('root-2 by type', findobj('Type', 'root'), 0);
check('root-2 nothing else', size(findobj('Type', 'figure')), [0 1]);
check('root-2 a root property', findobj('-property', 'ShowHiddenHandles'), 0);
check('root-2 an empty start', size(findobj([], 'Type', 'root')), [0 1]);

% root-3: copyobj of the root, or under it, is refused.
expect_error('root-3 root under root', @() copyobj(0, 0), '', 'Object [1] can not be a child of parent [1]');

% root-4: waitfor on the root.
expect_error('root-4 no such property', @() waitfor(0, 'NoSuchProperty'), '', 'Invalid property');
waitfor(0, 'Tag');
waitfor(0, 'Tag', '');
assert(findobj() == 0, 'root-4 the root stays');
