% drawnow runs the pending window events; 'expose' only the redraws of the
% first figure, 'discard' drops the pending redraws of every figure.

f = figure('Position', [100 100 200 150]);
plot(1:3);
g = figure('Position', [400 100 200 150]);
plot(3:-1:1);
drawnow;
check('dn-0 drawn', [ws_window(f).ExposePending ws_window(g).ExposePending ws_pending()], [false false 0]);

% dn-1: 'discard' leaves no redraw pending in any figure window.
set(f, 'Color', [1 0 0]);
set(g, 'Color', [0 1 0]);
check('dn-1 redraws pending', ws_window(f).ExposePending, true);
drawnow('discard');
check('dn-1 none left', [ws_window(f).ExposePending ws_window(g).ExposePending ws_pending()], [false false 0]);

% dn-2: 'expose' runs the exposes of the first figure (the current one)
% only; drawnow with no option runs the rest.
ws_expose(f);
ws_expose(g);
drawnow('expose');
check('dn-2 f still waits', ws_pending(), 1);
drawnow;
check('dn-2 all run', ws_pending(), 0);

% dn-3: any other option, and the counts.
expect_error('dn-3 option', @() drawnow('later'), 'VORMEL:unknownOption', 'Unknown command option.');
expect_error('dn-3 number', @() drawnow(1), 'VORMEL:unknownOption', 'Unknown command option.');
expect_error('dn-3 two', 'drawnow(''expose'', 1)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('dn-3 output', 'x = drawnow', 'VORMEL:maxlhs', 'Too many output arguments.');
close('all');
