disp(f(50))
f(1e6)
function r = f(n)
  if n <= 0, r = 0; else r = 1 + f(n - 1); end
end