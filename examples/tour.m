% A tour of the graphics library as it stands: start-up, the root object
% and its handle, the built-in commands, and the host's feature switches.

disp('The graphics library is running.')

% The root is the one object at the top of the tree; its handle is 0.
root = 0;
fprintf('Root handle: %d\n', root);

% Feature switches registered by the library at start-up.
names = {'FigureTools', 'DoubleHandles', 'HitTestHonorZ', 'OpenGLMode'};
for k = 1:numel(names)
    fprintf('Feature %-14s = %d\n', names{k}, feature(names{k}));
end

% Every built-in command is registered; those of later subsystems say so.
try
    plot(1:10);
catch err
    fprintf('plot: %s\n', err.message);
end
