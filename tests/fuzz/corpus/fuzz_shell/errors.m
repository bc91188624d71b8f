try
  error('my:id', 'bad %d', 3);
catch err
  disp(err.identifier); disp(err.message);
end
x = eval('1 + ');
