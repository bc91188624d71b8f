% frame2im and im2frame in both frame formats: round trips, the packed
% column's layout, and the errors of each check.

map = [0 0 0; 1 0 0; 0 1 0; 0 0 1];
X = [1 2; 3 4; 4 1];

% conv-1: an indexed structure frame keeps 0-based bytes and its map.
F = im2frame(X, map);
check('conv-1 fields', fieldnames(F), {'cdata'; 'colormap'});
check('conv-1 cdata', F.cdata, uint8(X - 1));
check('conv-1 map', F.colormap, map);
[I, M] = frame2im(F);
check('conv-1 back', I, uint8(X - 1));
check('conv-1 back map', M, map);

% conv-2: a true-colour frame scales by 255 and truncates; no colormap.
T = zeros(2, 3, 3);
T(:, :, 1) = 0.5;
T(2, 3, 2) = 1;
F = im2frame(T);
check('conv-2 cdata', F.cdata(:, :, 1), uint8([127 127 127; 127 127 127]));
check('conv-2 green', F.cdata(2, 3, 2), uint8(255));
[I, M] = frame2im(F);
check('conv-2 size', size(I), [2 3 3]);
check('conv-2 empty map', M, []);
check('conv-2 uint8 shares', im2frame(uint8([0 1]), map).cdata, uint8([0 1]));

% conv-3: the errors of im2frame and of the movie checks.
expect_error('conv-3 no map', 'im2frame([1 2])', '', 'Indexed movie frame must have a non-empty colormap');
indexed = sprintf('double-precision indexed CData values\nmust be legal colormap indices: 1.0 <= value <= length(colormap)');
expect_error('conv-3 zero', 'im2frame([0 1], [0 0 0])', '', indexed);
expect_error('conv-3 nan', 'im2frame([NaN 1], [0 0 0])', '', indexed);
expect_error('conv-3 257', 'im2frame(257, [0 0 0])', '', indexed);
expect_error('conv-3 truecolor', 'im2frame(1.5 * ones(1, 1, 3))', '', ...
             sprintf('double-precision truecolor CData values\nmust be in the range 0.0 <= value <= 1.0'));
expect_error('conv-3 class', 'im2frame(true)', '', ...
             'Can only make movie frames from image matrices of type double or uint8');
expect_error('conv-3 index past map', @() im2frame(uint8(4), map), '', ...
             sprintf(['Indexed movie data values must be legal colormap indices:\n1.0 <= value <= length(colormap)' ...
                      ' for double-precision movie data, and\n0 <= value <= length(colormap)-1 for uint8 movie data']));
expect_error('conv-3 map columns', 'im2frame(1, [0 0])', '', 'Movie colormaps must have 3 columns');
expect_error('conv-3 map range', 'im2frame(1, [0 0 2])', '', ...
             'Movie colormap values must be between 0.0 and 1.0 inclusive');
expect_error('conv-3 map finite', 'im2frame(1, [0 0 Inf])', '', 'Movie colormap values must be finite');
expect_error('conv-3 map rows', 'im2frame(1, zeros(257, 3))', '', 'Movie colormap can not have more than 256 colors');

% conv-4: frame2im checks its structure.
two = [im2frame(X, map), im2frame(X, map)];
expect_error('conv-4 two frames', @() frame2im(two), '', 'Only a single movie frame can be passed to frame2im');
expect_error('conv-4 order', @() frame2im(struct('colormap', map, 'cdata', uint8(1))), '', ...
             'Invalid movie structure: wrong field names or fields in wrong order');
expect_error('conv-4 count', @() frame2im(struct('cdata', uint8(1))), '', ...
             'Invalid movie structure: wrong number of fields');
expect_error('conv-4 empty', @() frame2im(struct('cdata', [], 'colormap', map)), '', ...
             'Movie cdata must be of type uint8 array');
expect_error('conv-4 shape', @() frame2im(struct('cdata', uint8(zeros(2, 2, 2)), 'colormap', [])), '', ...
             'Each movie frame must be an array of size MxN (indexed) or MxNx3 (truecolor)');

% conv-5: the packed column: rows, header, and round trips with and
% without a colormap.
feature('NewMovieFormat', 0);
C = im2frame(ones(10, 10), map);
check('conv-5 rows', size(C), [401 1]);
check('conv-5 header', C(1:3)', [10 10 0]);
C = im2frame(X, map);
[I, M] = frame2im(C, map);
check('conv-5 map image', I, X + 4);
check('conv-5 map list', M, [map; map]);
C = im2frame(X);
[I, M] = frame2im(C, map);
check('conv-5 plain image', I, X);
check('conv-5 plain map', M, map);

% conv-6: the errors of the packed format.
expect_error('conv-6 outside 0', @() im2frame([0 1], map), '', 'Image matrix element is outside of colormap range');
expect_error('conv-6 outside L+1', @() im2frame([5 1], map), '', 'Image matrix element is outside of colormap range');
expect_error('conv-6 nan', @() im2frame([NaN 1], map), '', 'Image matrix element is outside of colormap range');
expect_error('conv-6 2-D', 'im2frame(ones(2, 2, 2))', '', 'image matrix must be double-precision and 2-D');
bad = 'Argument must be a valid movie matrix from GETFRAME';
expect_error('conv-6 short', @() frame2im(zeros(100, 1), map), '', bad);
W = C;
W(1) = 2.5;
expect_error('conv-6 fraction', @() frame2im(W, map), '', bad);
W(1) = NaN;
expect_error('conv-6 nan width', @() frame2im(W, map), '', bad);
W = C;
W(2) = 1e300;
expect_error('conv-6 huge height', @() frame2im(W, map), '', bad);
W = C;
W(3) = 1;
expect_error('conv-6 zero pair', @() frame2im(W, map), '', bad);
expect_error('conv-6 map columns', @() frame2im(C, [0 0]), '', 'Colormap must have 3 columns');
expect_error('conv-6 two columns', @() frame2im([C C], map), '', 'Only a single movie frame can be passed to frame2im');

% conv-7: a list that claims more than 256 colours skips the frame with a
% warning and gives empty outputs.
W = C;
W(4) = 300 * 2^-1074; % B 0, E 300
[I, M] = frame2im(W, map);
check('conv-7 empty image', I, []);
check('conv-7 empty map', M, []);
check('conv-7 warning', lastwarn, 'Skipping corrupted movie frame #1');
W(4) = (2^32 - 1) * 2^-1074; % E -1
lastwarn('');
I = frame2im(W, map);
check('conv-7 negative', I, []);
check('conv-7 negative warning', lastwarn, 'Skipping corrupted movie frame #1');
feature('NewMovieFormat', 1);
