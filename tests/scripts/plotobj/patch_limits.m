% The data limits a patch gives its axes: each face is one ring that ends
% at its first NaN or Inf entry; only vertices that a face reaches count,
% and a vertex with a non-finite coordinate counts for no axis.

f = figure;
a = axes('Parent', f);
V = [0 0; 1 0; 1 1; 5 5; -3 -3; NaN 7; 0.5 NaN];

% lim-1: vertex 4 follows the NaN that ends face 1, vertex 5 is in no
% face, vertices 6 and 7 each miss a coordinate.
p = patch('Parent', a, 'Vertices', V, 'Faces', [1 2 3 NaN 4; 2 3 6 7 NaN]);
check('lim-1 x', get(a, 'XLim'), [0 1]);
check('lim-1 y', get(a, 'YLim'), [0 1]);

% lim-2: an Inf entry ends a face as NaN does; a face that begins with NaN
% has no vertex at all, so the axes see no data.
set(p, 'Faces', [1 2 3 Inf 4]);
check('lim-2 inf', get(a, 'XLim'), [0 1]);
set(p, 'Faces', [NaN NaN 4]);
check('lim-2 no vertex', get(a, 'XLim'), [0 1]);

% lim-3: a face may pass a vertex more than once.
set(p, 'Faces', [4 1 4 1 4]);
check('lim-3 x', get(a, 'XLim'), [0 5]);
check('lim-3 y', get(a, 'YLim'), [0 5]);

% lim-4: a face naming a vertex beyond Vertices leaves the limits as they were.
set(p, 'Faces', [1 2 8]);
check('lim-4 kept', get(a, 'XLim'), [0 5]);

% lim-5: z follows the same ring.
set(p, 'Vertices', [0 0 0; 1 0 2; 1 1 2; 5 5 9], 'Faces', [1 2 3 NaN 4]);
check('lim-5 z', get(a, 'ZLim'), [0 2]);
check('lim-5 x', get(a, 'XLim'), [0 1]);
close(f);
