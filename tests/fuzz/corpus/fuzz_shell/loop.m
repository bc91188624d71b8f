x = 0;
while true
  x = x + 1;
  if x > 100, break; end
end
disp(x)
