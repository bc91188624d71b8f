f = @(x) x .^ 2 + 1;
g = @sin;
y = feval(f, 1:3) + g(0);
z = arrayfun_missing(1);
