% The old frame format keeps at most 256 colours beyond the colormap: a
% figure whose objects hold more is refused, by both of its call forms,
% while the true-colour frame takes it; with fewer colours it records.

f = figure('Position', [100 100 200 150]);
a = axes('Parent', f);
h = zeros(1, 300);
for k = 1:300
    h(k) = line([0 1], [k k] / 300, 'Parent', a, 'Color', [k / 300, 0.5, 1 - k / 300]);
end
message = 'Can''t record movie data with more than 256 colors yet';

% colors-1: image and colormap, and the packed column (no output).
expect_error('colors-1 two outputs', @() two_outputs(f), '', message);
expect_error('colors-1 no output', @() getframe(f), '', message);

% colors-2: the true-colour frame has no colour list to fill.
F = getframe(f);
check('colors-2 true colour', size(F.cdata), [150 200 3]);

% colors-3: with fewer colours the old format records again.
delete(h(101:end));
[X, map] = getframe(f);
check('colors-3 image', size(X), [150 200]);
assert(size(map, 1) <= 256 && size(map, 2) == 3, 'colors-3 colormap');
assert(all(X(:) >= 1 & X(:) <= size(map, 1)), 'colors-3 indices');
close(f);

function two_outputs(f)
    [X, map] = getframe(f); %#ok<ASGLU>
end
