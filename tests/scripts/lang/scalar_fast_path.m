% Scalar arithmetic, comparisons and conditions give what the same
% operations on arrays give: values, classes and errors alike.
a = 3; b = -2; z = 0; n = NaN; t = true; f = false;
A = [a a]; B = [b b]; Z = [z z]; N = [n n]; T = [t t]; F = [f f];
cases = {
    'a + b', @() A + B;   'a - b', @() A - B;    'a * b', @() A .* B;  'a / b', @() A ./ B;
    'a \ b', @() A .\ B;  'a ^ b', @() A .^ B;   'b ^ a', @() B .^ A;  'a / z', @() A ./ Z;
    '-z', @() -Z;         '-t', @() -T;          't + t', @() T + T;   'a * t', @() A .* T;
    'a < b', @() A < B;   'a >= b', @() A >= B;  'a == a', @() A == A; 'n ~= n', @() N ~= N;
    'n < a', @() N < A;   '~z', @() ~Z;          '~t', @() ~T;         'a && b', @() true(1, 2);
    'z || f', @() false(1, 2); 'z && n', @() false(1, 2); 't || n', @() true(1, 2); 'isnan(n + a)', @() isnan(N + A);
};
for k = 1:size(cases, 1)
    eval(['got = ' cases{k, 1} ';']);
    want = cases{k, 2}();
    check(['scalar-1 ' cases{k, 1}], [got got], want);
end

% scalar-2: the errors of the general path.
expect_error('scalar-2 complex power', 'b = -2; r = b ^ 0.5;', 'VORMEL:complexUnsupported');
expect_error('scalar-2 NaN and', 'n = NaN; r = n && true;', 'VORMEL:nologicalnan');
expect_error('scalar-2 NaN not', 'n = NaN; r = ~n;', 'VORMEL:nologicalnan');
expect_error('scalar-2 NaN condition', 'n = NaN; if n, end', 'VORMEL:nologicalnan');

% scalar-3: a value shared with another variable keeps its own copy.
x = 1; y = x; x = x + 1;
check('scalar-3 shared', [x y], [2 1]);
c = cell(1, 3);
for k = 1:3
    c{k} = k;
end
check('scalar-3 loop values kept', [c{:}], [1 2 3]);
check('scalar-3 loop variable after', k, 3);
s = 'ab'; s = 1 + 2;
check('scalar-3 class changes', class(s), 'double');
l = true; l = 3 > 2;
check('scalar-3 logical stays logical', class(l), 'logical');
l = 2;
check('scalar-3 logical becomes double', class(l), 'double');
w = 0; k = 0;
while k < 5 && w >= 0
    k = k + 1; w = w + k;
end
check('scalar-3 while', [k w], [5 15]);
