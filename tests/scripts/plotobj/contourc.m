% contourc as a host user calls it: its forms, its levels and its errors.

z = [0 0 0; 0 1 0; 0 0 0];

% contourc-1: a closed line around a peak; equal levels are traced once.
check('contourc-1', contourc(z, [0.5 0.5]), [0.5 2 2.5 2 1.5 2; 5 2.5 2 1.5 2 2.5]);

% contourc-2: a line that meets a NaN hole stops there: one line of four points.
check('contourc-2', contourc([1 0 0; 1 1 0; NaN 1 0], [0.5 0.5]), [0.5 1.5 2 2.5 2.5; 4 1 1.5 2 3]);

% contourc-3: a count asks for that many levels strictly inside the data.
c = contourc([1 2; 3 4], 2.5);
check('contourc-3 levels', c(1, [1 4]), [2 3]);
check('contourc-3 counts', c(2, [1 4]), [2 2]);

% contourc-4: without levels, the interior ticks of the data widened to whole steps.
c = contourc([1 2; 3 4]);
check('contourc-4', c(1, [1 4 7 10 13]), [1.5 2 2.5 3 3.5]);
check('contourc-4 trailing text is ignored', contourc([1 2; 3 4], 'any'), c);

% contourc-5: X and Y give the coordinates.
c = contourc(1:3, [10 20], [1 2 3; 4 5 6], [2.5 2.5]);
check('contourc-5', c(:, [1 2 4]), [2.5 2.5 1; 3 10 15]);

% contourc-6: results without lines are 2 x 0.
check('contourc-6 a row', size(contourc(1:5)), [2 0]);
check('contourc-6 a column', size(contourc((1:5)')), [2 0]);
check('contourc-6 flat', size(contourc(ones(3))), [2 0]);
check('contourc-6 no levels', size(contourc(z, 0)), [2 0]);
check('contourc-6 empty levels', size(contourc(z, [])), [2 0]);

% contourc-7: other numeric classes are read as doubles.
check('contourc-7', contourc(uint8(z * 2), [1 1]), contourc(z * 2, [1 1]));

% contourc-8: argument errors.
expect_error('contourc-8 negative count', 'contourc([0 1; 1 0], -1)', '', 'number of contour levels must be >= 0');
expect_error('contourc-8 infinite level', 'contourc([0 1; 1 0], [1 Inf])', '', 'Contour levels must be finite');
expect_error('contourc-8 NaN level', 'contourc([0 1; 1 0], NaN)', '', 'Contour levels must be finite');
expect_error('contourc-8 no finite values', 'contourc(NaN(3))', '', ...
             'Input matrix contains no finite values - unable to calculate contours');
expect_error('contourc-8 Y', 'contourc(1:3, 1:2, ones(3))', '', 'Length of Y must match number of rows in Z');
expect_error('contourc-8 X', 'contourc(1:2, 1:3, ones(3))', '', 'Length of X must match number of cols in Z');
expect_error('contourc-8 both', 'contourc(1:2, 1:2, ones(3))', '', ...
             'Lengths of X and Y must match number of cols and rows in Z, respectively');
expect_error('contourc-8 two texts', 'contourc([0 1; 1 0], ''a'', ''b'')', 'VORMEL:unknownOption');
expect_error('contourc-8 five arguments', 'contourc(1:3, 1:3, ones(3), 2, 3)', 'VORMEL:unknownOption');
expect_error('contourc-8 nothing but text', 'contourc(''a'')', 'VORMEL:minrhs');
expect_error('contourc-8 seven arguments', 'contourc(1, 2, 3, 4, 5, 6, 7)', 'VORMEL:maxrhs');
expect_error('contourc-8 two outputs', '[a, b] = contourc([0 1; 1 0])', 'VORMEL:maxlhs');
expect_error('contourc-8 a cell', 'contourc({1 2; 3 4});', 'VORMEL:invalidConversion');

