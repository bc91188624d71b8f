a = {1, 'two', [3 4; 5 6]};
s = struct('f', a);
b = [s.f];
c = a{end}(2, :);
fprintf('%d %s\n', numel(a), class(s));
