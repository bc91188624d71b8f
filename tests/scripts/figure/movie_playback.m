% movie: both frame formats played in a figure window, read back through
% the window's blit log (which bitmap, where, when) on a manual clock.

ws_answer();
ws_clock('manual');
f = figure('Position', [100 100 60 40]);
% three frames of one colour each; a frame is known by its red
reds = zeros(1, 3);
for k = 1:3
    set(f, 'Color', [k / 4, 0, 0]);
    M(k) = getframe(f);
    reds(k) = double(M(k).cdata(1, 1, 1));
end
assert(reds(1) ~= reds(2) && reds(2) ~= reds(3) && reds(1) ~= reds(3), 'setup: three distinct frames');

% mv-1: a getframe movie: each frame is shown once as its bitmap is made,
% then the repetitions at FPS, each frame a blit at the figure's corner.
[order, times, b] = play(f, reds, {f, M, 2, 10});
check('mv-1 order', order, [1 2 3, 1 2 3 1 2 3]);
check('mv-1 one bitmap a frame', b.Bitmap(4:9)', [b.Bitmap(1:3)', b.Bitmap(1:3)']);
check('mv-1 at the corner', b.Rect(4, :), [0 0 60 40]);
check('mv-1 size', b.Size(4, :), [60 40]);
assert(all(abs(steps(times(4:9)) - 0.1) < 1e-9), 'mv-1 paced at 10 frames a second');

% mv-2: no repetition shows the preparation only; a negative count plays
% forward and back; the default rate is 12 frames a second.
[order, times] = play(f, reds, {f, M, 0});
check('mv-2 count 0', order, [1 2 3]);
[order, times] = play(f, reds, {f, M, -2});
check('mv-2 forward and back', order, [1 2 3, 1 2 3 3 2 1 1 2 3 3 2 1]);
assert(all(abs(steps(times(4:end)) - 1 / 12) < 1e-9), 'mv-2 default rate');
[order, times] = play(f, reds, {f, M, 1.5});
check('mv-2 a fractional count is cut', order, [1 2 3, 1 2 3]);

% mv-3: a frame list; a frame listed twice is prepared once.
[order, times, b] = play(f, reds, {f, M, [2 3 1 3]});
check('mv-3 list', order, [3 1, 3 1 3 3 1 3]);
check('mv-3 one bitmap for frame 3', [b.Bitmap(3), b.Bitmap(5), b.Bitmap(6)], [b.Bitmap(1), b.Bitmap(1), b.Bitmap(1)]);

% mv-4: LOC moves the lower left corner; the empty FPS keeps the default.
[order, times, b] = play(f, reds, {f, M, 1, [], [5 7 0 0]});
check('mv-4 moved', b.Rect(end, :), [5 -7 65 33]);
assert(abs(times(end) - times(end - 1) - 1 / 12) < 1e-9, 'mv-4 default rate kept');

% mv-5: without a handle the movie plays at the current axes' plot box.
ax = axes('Parent', f);
A = getframe(ax);
[order, times, b1] = play(f, [], {A});
[order, times, b2] = play(f, [], {ax, A});
check('mv-5 current axes', b1.Rect, b2.Rect);
check('mv-5 plot box size', b1.Size(1, :), [size(A.cdata, 2), size(A.cdata, 1)]);
delete(ax);

% mv-6: the structure player's checks.
index = sprintf('Invalid index (%%s) in frame order specification.\nNumbers must be between 1 and number of frames (3)');
bad = [0 NaN Inf -Inf 4 3.5];
shown = {'0', 'nan', 'inf', '-inf', '4', '3.5'};
for k = 1:numel(bad)
    expect_error(['mv-6 index ' shown{k}], @() movie(f, M, [1 bad(k)]), '', sprintf(index, shown{k}));
end
repeat = 'Repetition count and frame order list must be numeric, with finite values';
expect_error('mv-6 repeat Inf', @() movie(f, M, Inf), '', repeat);
expect_error('mv-6 repeat NaN', @() movie(f, M, NaN), '', repeat);
expect_error('mv-6 repeat text', @() movie(f, M, 'a'), '', repeat);
expect_error('mv-6 fps text', @() movie(f, M, 1, 'a'), '', 'Frames Per Second must be specified with a double scalar');
expect_error('mv-6 fps two', @() movie(f, M, 1, [1 2]), '', 'Frames Per Second must be specified with a double scalar');
for fps = [0 -1 NaN]
    expect_error(sprintf('mv-6 fps %g', fps), @() movie(f, M, 1, fps), '', 'Invalid FPS specification');
end
expect_error('mv-6 loc', @() movie(f, M, 1, 12, [1 2]), '', 'Invalid RECT specification');
l = line('Parent', axes('Parent', f));
expect_error('mv-6 not figure or axes', @() movie(l, M), '', 'Object handle must be a figure or an axes');
expect_error('mv-6 stale handle', @() movie(123456.5, M), '', 'A valid figure, or axes object handle must be specified');
expect_error('mv-6 not a movie', @() movie(f, struct('a', 1)), '', 'Invalid movie structure: wrong number of fields');
delete(get(f, 'Children'));

% mv-7: indexed frames share one palette in the window while they play;
% past 256 colours a colour shows as the palette's nearest by the bits it
% differs in; the figure's colormap comes back afterwards.
grey = repmat((0:255)' / 255, 1, 3);
I(1) = im2frame(reshape(256:-1:1, 16, 16), grey);
I(2) = im2frame([1 1; 1 1], [1 0 0]);
ws_blits(f, 'clear');
movie(f, I, 1);
b = ws_blits(f);
check('mv-7 grey frame', b.Pixel(1, :), [255 255 255]);
check('mv-7 red shows as black', b.Pixel(2, :), [0 0 0]);
check('mv-7 colormap back', ws_window(f).Colormap, get(f, 'Colormap'));
J(1) = im2frame([2 1], [0 0 0; 0 1 0]);
ws_blits(f, 'clear');
movie(f, J, 1);
check('mv-7 indexed colour', ws_blits(f).Pixel(1, :), [0 255 0]);

% mv-8: the packed-column player: its own default rate and its checks.
feature('NewMovieFormat', 0);
for k = 1:3
    set(f, 'Color', [k / 4, 0, 0]);
    P(:, k) = getframe(f);
end
feature('NewMovieFormat', 1);
[order, times, b] = play(f, reds, {f, P, -1});
check('mv-8 order', order, [1 2 3, 1 2 3 3 2 1]);
assert(all(abs(steps(times(4:end)) - 0.05) < 1e-9), 'mv-8 default rate 20');
check('mv-8 at the figure', b.Rect(4, :), [0 1 60 41]);
[order, times] = play(f, reds, {f, P, 1.5, 5});
check('mv-8 a fractional count rounds up', order, [1 2 3, 1 2 3 1 2 3]);
assert(all(abs(steps(times(4:end)) - 0.2) < 1e-9), 'mv-8 rate');
[order, times, b] = play(f, reds, {f, P, [1 2 2 3]});
check('mv-8 list', order, [1 2 3, 2 2 3]);
% the old player rounds list values down, so 3.5 names frame 3
for k = 1:5
    expect_error(['mv-8 index ' shown{k}], @() movie(f, P, [1 bad(k)]), '', sprintf(index, shown{k}));
end
expect_error('mv-8 repeat Inf', @() movie(f, P, -Inf), '', repeat);
expect_error('mv-8 two rows', @() movie(f, P, [1; 2]), '', 'Invalid playlist specification');
rates = {0, -1, NaN, [1 2], 'a'};
for k = 1:numel(rates)
    expect_error(sprintf('mv-8 fps %d', k), @() movie(f, P, 1, rates{k}), '', 'Invalid FPS specification');
end
expect_error('mv-8 loc', @() movie(f, P, 1, 12, [1 2 3]), '', 'Invalid RECT specification');
not_movie = 'Argument must be a valid movie matrix from GETFRAME';
expect_error('mv-8 short', @() movie(f, zeros(387, 1)), '', not_movie);
expect_error('mv-8 empty', @() movie(f, zeros(0, 1)), '', not_movie);
Q = zeros(388, 1);
Q(2) = 5;                     % no pixels: the rows match a width of 0
expect_error('mv-8 width 0', @() movie(f, Q), '', not_movie);
Q = P(:, 1);
Q(1) = 61;
expect_error('mv-8 rows do not match', @() movie(f, Q), '', not_movie);
lt = light('Parent', axes('Parent', f));
expect_error('mv-8 not figure or axes', @() movie(lt, P), '', 'A valid figure or axes object handle must be specified');
expect_error('mv-8 stale handle', @() movie(123456.5, P), '', 'A valid figure, or axes object handle must be specified');
delete(get(f, 'Children'));

% mv-9: corrupted frames (B < 0, E < 0 or B + E above 256 in the header) are
% skipped with a warning and show a good neighbour; none good is an error.
% The header pair is one double: B in its upper 32 bits, E in its lower.
pair = @(b, e) (b * 2^32 + e) * 2^-1074;
C = P;
C(4, 1) = pair(200, 100);
C(4, 3) = -0;                 % B is the most negative integer
lastwarn('');
[order, times, b] = play(f, reds, {f, C, 1});
check('mv-9 warned', lastwarn(), 'Skipping corrupted movie frame #3');
check('mv-9 skipped show a neighbour', order, [2, 2 2 2]);
C(4, :) = pair(0, 4294967295);  % E is -1
expect_error('mv-9 no valid frames', @() movie(f, C), '', 'There are no valid frames in this movie');
% values past B + E have no colour: they show as index 0
feature('NewMovieFormat', 0);
U = [im2frame([2 1; 1 2]), im2frame([1 2; 2 1])];
feature('NewMovieFormat', 1);
U(4, :) = pair(1, 0);         % pixel value 1 has no colour now; value 0 is index 0
ws_blits(f, 'clear');
movie(f, U, 0);
b = ws_blits(f);
check('mv-9 unmapped is 0', b.Pixel(1, :), b.Pixel(2, :));

% mv-10: events run while the movie waits; a movie started from a callback
% while one plays returns at once; deleting the figure ends the playback
% quietly.
set(f, 'UserData', 0, 'KeyPressFcn', 'set(gcf, ''UserData'', 1); movie(gcf, M, 5)');
ws_key(f, 'a');
[order, times] = play(f, reds, {f, M, 1});
check('mv-10 callback ran', get(f, 'UserData'), 1);
check('mv-10 nested movie returned at once', order, [1 2 3 1 2 3]);
set(f, 'KeyPressFcn', 'delete(gcf)');
ws_key(f, 'a');
t0 = ws_clock();
movie(f, M, 3);               % ends quietly where the figure went
assert(~ishandle(f), 'mv-10 figure gone');
assert(ws_clock() - t0 < 0.5, 'mv-10 the movie ended with its figure');
g = figure('Position', [100 100 60 40]);
for k = 1:3
    set(g, 'Color', [k / 4, 0, 0]);
    N(k) = getframe(g);
end
[order, times] = play(g, reds, {g, N, 1});
check('mv-10 plays again after', order, [1 2 3 1 2 3]);

% mv-11: pacing follows the window system's monotonic clock, not the
% process's CPU time: on the manual clock 30 seconds of movie pass at once.
t0 = ws_clock();
tic;
movie(g, N, 10, 1);
check('mv-11 manual seconds', round(ws_clock() - t0), 30);
assert(toc < 20, 'mv-11 no real waiting on the manual clock');
ws_clock('system');
tic;
movie(g, N, 1, 20);
assert(toc >= 0.14, 'mv-11 the real clock waits out the frames');

% mv-12: the packed-column player too ends quietly when its figure goes,
% and gives back the window's colours with it.
feature('NewMovieFormat', 0);
for k = 1:3
    set(g, 'Color', [k / 4, 0, 0]);
    Pg(:, k) = getframe(g);
end
feature('NewMovieFormat', 1);
fixed = size(ws_window(g).FixedColors, 1);
movie(g, Pg, 1);
check('mv-12 colours given back', size(ws_window(g).FixedColors, 1), fixed);
set(g, 'KeyPressFcn', 'delete(gcf)');
ws_key(g, 'a');
movie(g, Pg, 3);
assert(~ishandle(g), 'mv-12 figure gone');

% Plays a movie and reads its blits back: the frames by their red (or []
% to skip), the times and the log.
function [order, times, b] = play(f, reds, args)
    ws_blits(f, 'clear');
    movie(args{:});
    b = ws_blits(f);
    times = b.Time';
    order = zeros(1, numel(b.Bitmap));
    for k = 1:numel(order)
        if ~isempty(reds)
            order(k) = find(reds == b.Pixel(k, 1));
        end
    end
end

% The differences of neighbours.
function d = steps(v)
    d = v(2:end) - v(1:end - 1);
end
