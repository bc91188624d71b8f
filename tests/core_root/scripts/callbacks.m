% Callbacks while another runs: the running object's Interruptible and the
% requesting object's BusyAction.  kdtest_request (h) asks for h's
% ButtonDownFcn as a window event would; callback strings run in the base
% workspace, where events collects what happened.

f = kdtest_object('figure', 'Parent', 0, 'Interruptible', 'off');
a = kdtest_object('axes', 'Parent', f);
q = kdtest_object('line', 'Parent', a, 'BusyAction', 'queue', ...
                  'ButtonDownFcn', 'events{end+1} = ''queued'';');
c = kdtest_object('line', 'Parent', a, 'BusyAction', 'cancel', ...
                  'ButtonDownFcn', 'events{end+1} = ''cancelled'';');
set(f, 'ButtonDownFcn', ['events{end+1} = ''outer''; kdtest_request(q); kdtest_request(c); ' ...
                         'events{end+1} = ''outer done'';']);

% busy-1: while an uninterruptible callback runs, a queued request waits
% for it to end and a cancelled one never runs.
events = {};
kdtest_request(f);
check('busy-1 order', strjoin_(events), 'outer,outer done,queued');

% busy-2: an interruptible callback lets both run at once.
set(f, 'Interruptible', 'on');
events = {};
kdtest_request(f);
check('busy-2 order', strjoin_(events), 'outer,queued,cancelled,outer done');

% busy-3: an error inside a callback is reported, and the request returns.
set(q, 'ButtonDownFcn', 'error(''kd:mine'', ''broken callback'')');
kdtest_request(q);
check('busy-3 reported', lasterr, 'Error while evaluating line ButtonDownFcn');
set(f, 'Interruptible', 'off');
events = {};
kdtest_request(f);
check('busy-3 a failing queued callback', lasterr, 'Error while evaluating line ButtonDownFcn');
check('busy-3 the outer one ran whole', strjoin_(events), 'outer,outer done');

% busy-4: while a callback runs, the root's CallbackObject is its object,
% and hidden handles of HandleVisibility callback are visible.
set(q, 'ButtonDownFcn', 'seen = get(0, ''CallbackObject''); kids = get(a, ''Children'');');
set(c, 'HandleVisibility', 'callback');
check('busy-4 hidden outside', get(a, 'Children'), q);
kdtest_request(q);
check('busy-4 object', seen, q);
check('busy-4 visible inside', numel(kids), 2);
check('busy-4 given back', get(0, 'CallbackObject'), zeros(0, 0));

function s = strjoin_(c)
    s = '';
    for k = 1:numel(c)
        if k > 1
            s = [s ','];
        end
        s = [s c{k}];
    end
end
