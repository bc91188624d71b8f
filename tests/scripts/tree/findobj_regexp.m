% findobj -regexp with the patterns users write, and patterns that are
% malformed or too costly: each of those is an error naming the pattern.
hregister('gizmo', 'bean', 'com.quintaris.beans.SampleBean');
tags = {'gz1', 'gz22', 'gz333', 'other', 'gz-x', 'a_b_c'};
h = zeros(1, numel(tags));
for k = 1:numel(tags)
    h(k) = hcreate('gizmo', 'Tag', tags{k});
end
found = @(p) findobj(0, '-regexp', 'Tag', p);

% regexp-1: classes, anchors, alternatives and lazy quantifiers.
same('regexp-1 digits', found('^gz\d+$'), h(1:3));
same('regexp-1 words', found('^\w+$'), h([1 2 3 4 6]));
same('regexp-1 lazy', found('^a.*?_c$'), h(6));
same('regexp-1 alternatives', found('^(other|gz-x)$'), h(4:5));
same('regexp-1 bounded repeat', found('^gz3{2,3}$'), h(3));
check('regexp-1 no match', numel(findobj(0, '-regexp', 'Tag', '^zz')), 0);

% regexp-2: malformed patterns are errors that name them.
for bad = {'[', '(ab', 'a{2,1}', '*a', '(?<n'}
    try
        findobj(0, '-regexp', 'Tag', bad{1});
        error('test:failed', 'regexp-2 %s must be refused', bad{1});
    catch err
        assert(~strcmp(err.identifier, 'test:failed'), err.message);
        want = ['Invalid regular expression ''' bad{1} ''''];
        assert(strncmp(err.message, want, numel(want)), ['regexp-2 message: ' err.message]);
    end
end

% regexp-3: patterns too long, too deep or too costly end with an error,
% not with the process.
check('regexp-3 a long pattern works', numel(findobj(0, '-regexp', 'Tag', ['^(' repmat('a|', 1, 2000) 'gz1)$'])), 1);
try
    findobj(0, '-regexp', 'Tag', repmat('a|', 1, 5e4));
    error('test:failed', 'regexp-3 a pattern past the size limit must be refused');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
    assert(strncmp(err.message, 'Invalid regular expression ''a|a|', 32), ['regexp-3 size: ' err.message]);
end
try
    findobj(0, '-regexp', 'Tag', repmat('(', 1, 1e5));
    error('test:failed', 'regexp-3 deep nesting must be refused');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
    assert(strncmp(err.message, 'Invalid regular expression ''((((', 30), ['regexp-3 nesting: ' err.message]);
end
set(h(4), 'Tag', [repmat('a', 1, 40) 'b']);
try
    findobj(0, '-regexp', 'Tag', '^(a+)+$');
    error('test:failed', 'regexp-3 catastrophic backtracking must be stopped');
catch err
    assert(~strcmp(err.identifier, 'test:failed'), err.message);
    assert(~isempty(strfind(err.message, 'cannot be matched')), ['regexp-3 backtracking: ' err.message]);
end
delete(h);
hregister('gizmo', 'clear');

% same(name, got, want): the same handles, in any order.
function same(name, got, want)
    ok = numel(got) == numel(want);
    for k = 1:numel(want)
        ok = ok && any(got == want(k));
    end
    if ~ok
        error('test:failed', '%s: got [%s], want [%s]', name, sprintf('%g ', got), sprintf('%g ', want));
    end
end
