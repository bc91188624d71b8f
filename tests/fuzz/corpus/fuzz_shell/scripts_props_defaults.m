% Default and factory names on the root, and the words "default",
% "factory" and "remove" with their backslash escapes.

% defaults-1: a default set on the root is read back, replaced, listed and
% removed; without one the factory value answers.
assert(strcmp(get(0, 'DefaultLineTag'), ''), 'defaults-1 factory before any default');
set(0, 'DefaultLineTag', 'wire');
assert(strcmp(get(0, 'DefaultLineTag'), 'wire'), 'defaults-1 set');
assert(strcmp(get(0, 'defaultlinetag'), 'wire'), 'defaults-1 any case');
assert(strcmp(get(0, 'DefaultLineTa'), 'wire'), 'defaults-1 abbreviated property');
set(0, 'DefaultLineTag', 'cable');
set(0, 'DefaultAxesVisible', 'off');
d = get(0, 'Default');
assert(isstruct(d) && numel(fieldnames(d)) == 2, 'defaults-1 one node per default');
assert(strcmp(d.defaultLineTag, 'cable'), 'defaults-1 listed under its name');
assert(strcmp(d.defaultAxesVisible, 'off'), 'defaults-1 second default');
set(0, 'DefaultLineTag', 'remove');
assert(strcmp(get(0, 'DefaultLineTag'), ''), 'defaults-1 removed');
set(0, 'DefaultAxesVisible', 'remove');
assert(numel(fieldnames(get(0, 'Default'))) == 0, 'defaults-1 nothing left');

% defaults-2: "default" and "factory" as the value of a default; the
% escapes store the words themselves.
set(0, 'DefaultFigureTag', 'x');
set(0, 'DefaultFigureTag', 'factory');
assert(strcmp(get(0, 'DefaultFigureTag'), ''), 'defaults-2 factory');
set(0, 'DefaultFigureTag', '\remove');
assert(strcmp(get(0, 'DefaultFigureTag'), 'remove'), 'defaults-2 escaped remove');
set(0, 'DefaultFigureTag', '\default');
assert(strcmp(get(0, 'DefaultFigureTag'), 'default'), 'defaults-2 escaped default');
set(0, 'DefaultFigureTag', 'default');
assert(strcmp(get(0, 'DefaultFigureTag'), ''), 'defaults-2 default of the root is the factory value');
set(0, 'DefaultFigureTag', 'remove');

% defaults-3: the words as values of the root's own properties.
set(0, 'Tag', 'mine');
set(0, 'Tag', 'default');
assert(strcmp(get(0, 'Tag'), ''), 'defaults-3 default');
set(0, 'Tag', '\default');
assert(strcmp(get(0, 'Tag'), 'default'), 'defaults-3 escaped default');
set(0, 'Tag', '\factory');
assert(strcmp(get(0, 'Tag'), 'factory'), 'defaults-3 escaped factory');
set(0, 'Tag', '\remove');
assert(strcmp(get(0, 'Tag'), 'remove'), 'defaults-3 escaped remove');
set(0, 'Tag', 'factory');
assert(strcmp(get(0, 'Tag'), ''), 'defaults-3 factory');
set(0, 'Visible', 'off');
set(0, 'Visible', 'remove');
assert(strcmp(get(0, 'Visible'), 'on'), 'defaults-3 remove takes the inherited default');
set(0, 'Tag', 'Default');
assert(strcmp(get(0, 'Tag'), 'Default'), 'defaults-3 the words are matched case-sensitively');
set(0, 'Tag', '');

% defaults-4: factory values on the root.
assert(strcmp(get(0, 'FactoryLineVisible'), 'on'), 'defaults-4 factory value');
assert(strcmp(get(0, 'factoryuimenuhandlevisibility'), 'on'), 'defaults-4 any case');
f = get(0, 'FactoryLine');
assert(isstruct(f) && strcmp(f.factoryLineVisible, 'on'), 'defaults-4 factory structure');
assert(isfield(f, 'factoryLineTag') && ~isfield(f, 'factoryLineParent'), 'defaults-4 only default-capable records');
expect_error('defaults-4 factory set', 'set(0, ''FactoryLineVisible'', ''off'')', '', ...
             'Factory properties can only be queried, not set');

% defaults-5: names that do not resolve, and records that take no defaults.
expect_error('defaults-5 class', 'get(0, ''DefaultBananaTag'')', '', ...
             'Can''t resolve object type in default property ''BananaTag''');
expect_error('defaults-5 property', 'get(0, ''DefaultLineColour'')', '', 'Invalid line property: ''Colour''');
expect_error('defaults-5 ambiguous', 'set(0, ''DefaultLineC'', 1)', '', 'Ambiguous line property: ''C''');
expect_error('defaults-5 root for root', 'get(0, ''DefaultRootTag'')', '', ...
             'Invalid default property for root property: ''DefaultRootTag''');
expect_error('defaults-5 query', 'get(0, ''DefaultLineParent'')', '', ...
             'Default can not be queried for line property: ''Parent''');
expect_error('defaults-5 set', 'set(0, ''DefaultLineParent'', 0)', '', ...
             'Default can not be set for line property: ''Parent''');
expect_error('defaults-5 read-only', 'set(0, ''DefaultLineType'', ''x'')', '', ...
             'Attempt to modify read-only line property: ''Type''');
expect_error('defaults-5 bad value', 'set(0, ''DefaultLineVisible'', ''maybe'')', '', ...
             'Bad value for line property: ''Visible''');
assert(numel(fieldnames(get(0, 'Default'))) == 0, 'defaults-5 nothing stored by a refused set');

% defaults-6: a default name longer than any fixed buffer.
set(0, 'DefaultUitoggletoolSelectionHighlight', 'off');
assert(strcmp(get(0, 'DefaultUitoggletoolSelectionHighlight'), 'off'), 'defaults-6 long name');
set(0, 'DefaultUitoggletoolSelectionHighlight', 'remove');

% check(name, got, want): got must equal want, class included.  A failure
% is an error test:failed naming the case.
function check(name, got, want)
    if ~isequal(got, want) || ~strcmp(class(got), class(want))
        error('test:failed', '%s: got %s (%s), want %s (%s)', name, describe(got), class(got), ...
              describe(want), class(want));
    end
end

function s = describe(v)
    if ischar(v)
        s = ['''' v ''''];
    elseif isnumeric(v) || islogical(v)
        s = ['[' sprintf('%g ', v) ']'];
    else
        s = class(v);
    end
end

% expect_error(name, code, id, message): code must raise an error with the
% identifier id ('' for none) and, when given, the message.  code is text,
% run by eval in a workspace of its own, or a function handle, called
% without arguments.  A failure is an error test:failed naming the case.
function expect_error(name, code, id, message)
    try
        if ischar(code)
            run_isolated(code);
        else
            code();
        end
    catch err
        if ~strcmp(err.identifier, id)
            error('test:failed', '%s: identifier ''%s'', want ''%s'' (message: %s)', name, ...
                  err.identifier, id, err.message);
        end
        if nargin > 3 && ~strcmp(err.message, message)
            error('test:failed', '%s: message ''%s'', want ''%s''', name, err.message, message);
        end
        return
    end
    error('test:failed', '%s: no error was raised', name);
end

% Keeps the names of expect_error's own variables out of reach of the code.
function run_isolated(code)
    eval(code);
end
