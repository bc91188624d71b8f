% The root's integer settings refuse what is not a whole number >= 0, and a
% RecursionLimit of 0 still lets the user set it back.
for name = {'RecursionLimit', 'ScreenDepth'}
    before = get(0, name{1});
    for bad = {NaN, Inf, -Inf, 0.5, 2.5, -1}
        lastwarn('');
        try
            set(0, name{1}, bad{1});
        catch
        end
        check(sprintf('integers-1 %s %g kept', name{1}, bad{1}), get(0, name{1}), before);
        check(sprintf('integers-1 %s %g warned', name{1}, bad{1}), lastwarn, 'Property value must be an integer >= 0');
    end
end
set(0, 'ScreenDepth', 8);
check('integers-1 a whole number goes in', get(0, 'ScreenDepth'), 8);

% integers-2: at RecursionLimit 0 top-level commands still run; calls below
% them do not.
set(0, 'RecursionLimit', 0);
check('integers-2 zero', get(0, 'RecursionLimit'), 0);
x = numel(get(0, 'Children'));
try
    y = children_count();
    nested = true;
catch err
    nested = false;
end
set(0, 'RecursionLimit', 500);
check('integers-2 set back', get(0, 'RecursionLimit'), 500);
assert(~nested, 'integers-2 a nested call is refused at limit 0');
check('integers-2 message', err.message, 'Maximum recursion limit of 0 reached.');

% integers-3: PointerLocation past the window system's reach reads back the
% place it was held at, and putting that place back changes nothing.
for units = {'pixels', 'normalized', 'inches'}
    set(0, 'Units', units{1});
    set(0, 'PointerLocation', [-1e9 1e9]);
    p = get(0, 'PointerLocation');
    set(0, 'PointerLocation', p);
    check(['integers-3 round trip in ' units{1}], get(0, 'PointerLocation'), p);
end
set(0, 'Units', 'pixels');

function n = children_count()
    n = numel(get(0, 'Children'));
end
