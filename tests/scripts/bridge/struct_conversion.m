% handle2struct and struct2handle as a host user sees them on the root:
% the structure of the root, its defaults carried back, and the errors of
% both commands.

kderr = 'VORMEL:Kodavine:kdError';
fields = {'type'; 'handle'; 'properties'; 'children'; 'special'};

% s2h-1: the root as a structure: its fields in order, no children yet.
s = handle2struct(0);
check('s2h-1 size', size(s), [1 1]);
check('s2h-1 fields', fieldnames(s), fields);
check('s2h-1 type', s.type, 'root');
check('s2h-1 handle', s.handle, 0);
assert(isstruct(s.properties) && isfield(s.properties, 'Units'), 's2h-1 properties');
assert(isempty(s.children) && isempty(s.special), 's2h-1 empty fields');
check('s2h-1 all', size(handle2struct(0, 'ALL')), [1 1]);
check('s2h-1 nothing', size(handle2struct([])), [0 1]);

% s2h-2: the root's own defaults go into the structure and come back with it.
set(0, 'DefaultFigureTag', 'kept');
s = handle2struct(0);
check('s2h-2 written', s.properties.DefaultfigureTag, 'kept');
set(0, 'DefaultFigureTag', 'remove');
h = struct2handle(s, 0);
check('s2h-2 the root itself', h, 0);
check('s2h-2 restored', get(0, 'DefaultFigureTag'), 'kept');
set(0, 'DefaultFigureTag', 'remove');

% s2h-3: a type nobody knows warns and is left out.
e = struct('type', 'nosuchclass', 'handle', 1, 'properties', [], 'children', [], 'special', []);
lastwarn('');
h = struct2handle(e, 0);
check('s2h-3 nothing made', size(h), [0 1]);
check('s2h-3 warning', lastwarn, 'Unrecognized object type: nosuchclass');

% s2h-4: handle2struct's errors.
expect_error('s2h-4 option', 'handle2struct(0, ''al'')', kderr, 'The optional argument must be ''all''');
expect_error('s2h-4 numeric option', 'handle2struct(0, 1)', kderr, 'The optional argument must be ''all''');
expect_error('s2h-4 stale', 'handle2struct(12345.5)', kderr, 'Invalid graphics object handle');
expect_error('s2h-4 cell', 'handle2struct({0})', kderr, 'Invalid graphics object handle');
expect_error('s2h-4 twice', 'handle2struct([0 0])', kderr, 'Handles must belong to unrelated objects');
expect_error('s2h-4 arguments', 'handle2struct(0, ''all'', 1)', 'VORMEL:maxrhs', 'Too many input arguments.');

% s2h-5: struct2handle's errors.
f = struct('type', 'figure', 'handle', 1, 'properties', [], 'children', [], 'special', []);
expect_error('s2h-5 not a structure', 'struct2handle(1, 0)', kderr, ...
             'Invalid structure format for graphical object');
expect_error('s2h-5 fields', 'struct2handle(struct(''type'', ''figure''), 0)', kderr, ...
             'Invalid structure format for graphical object');
bad = f;
bad.children = struct('type', 'axes', 'handle', [], 'properties', [], 'children', [], 'special', []);
expect_error('s2h-5 child without handle', @() struct2handle(bad, 0), kderr, ...
             'Invalid structure format for graphical object');
expect_error('s2h-5 parents', @() struct2handle(f, 'root'), kderr, ...
             'Second argument must be an array of parent handles');
expect_error('s2h-5 option', @() struct2handle(f, 0, 'copy'), kderr, ...
             'The optional arguments must be ''convert'' and/or ''all''');
expect_error('s2h-5 sizes', @() struct2handle([f; f; f], [0 0]), '', ...
             'Size of parent array must agree with size of structure array');
expect_error('s2h-5 parent', @() struct2handle(f, 12345.5), '', 'Invalid parent handle');
check('s2h-5 nothing made', get(0, 'Children'), zeros(0, 1));
