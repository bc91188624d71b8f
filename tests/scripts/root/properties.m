% The root's own properties as get and set list them, with the hidden
% ones behind HideUndocumented, and the rules on read-only ones.

% props-1: get(0) lists the public properties; the hidden ones only while
% HideUndocumented is off.
public = {'CallbackObject', 'CommandWindowSize', 'CurrentFigure', 'Diary', 'DiaryFile', 'Echo', ...
          'FixedWidthFontName', 'Format', 'FormatSpacing', 'Language', 'More', 'PointerLocation', ...
          'PointerWindow', 'RecursionLimit', 'ScreenDepth', 'ScreenSize', 'ShowHiddenHandles', 'Units'};
hidden = {'BlackAndWhite', 'ErrorMessage', 'HideUndocumented', 'ScreenPixelsPerInch', 'AutomaticFileUpdates'};
all = get(0);
for k = 1:numel(public)
    assert(isfield(all, public{k}), ['props-1 listed: ' public{k}]);
end
for k = 1:numel(hidden)
    assert(~isfield(all, hidden{k}), ['props-1 hidden: ' hidden{k}]);
end
settable = set(0);
assert(isfield(settable, 'Units') && ~isfield(settable, 'ScreenSize'), 'props-1 set lists the settable ones');
check('props-1 settable values', settable.Units, {'inches'; 'centimeters'; 'normalized'; 'points'; 'pixels'; 'characters'});
set(0, 'HideUndocumented', 'off');
all = get(0);
for k = 1:numel(hidden)
    assert(isfield(all, hidden{k}), ['props-1 shown: ' hidden{k}]);
end
check('props-1 hidden values', get(0, 'AutomaticFileUpdates'), 'on');
set(0, 'HideUndocumented', 'on');
check('props-1 back on', get(0, 'HideUndocumented'), 'on');

% props-2: yes and no are old words for on and off.
lastwarn('');
set(0, 'ShowHiddenHandles', 'yes');
check('props-2 yes', get(0, 'ShowHiddenHandles'), 'on');
[msg, id] = lastwarn;
check('props-2 warned', id, 'VORMEL:Kodavine:ObsoleteYesNoValue');
set(0, 'ShowHiddenHandles', 'no');
check('props-2 no', get(0, 'ShowHiddenHandles'), 'off');

% props-3: read-only properties refuse a set; bad values are named.
expect_error('props-3 ScreenSize', 'set(0, ''ScreenSize'', [1 1 2 2])', '', ...
             'Attempt to modify read-only root property: ''ScreenSize''');
expect_error('props-3 CallbackObject', 'set(0, ''CallbackObject'', 1)', '', ...
             'Attempt to modify read-only root property: ''CallbackObject''');
expect_error('props-3 PointerWindow', 'set(0, ''PointerWindow'', 0)', '', ...
             'Attempt to modify read-only root property: ''PointerWindow''');
expect_error('props-3 CommandWindowSize', 'set(0, ''CommandWindowSize'', [1 2])', '', ...
             'Attempt to modify read-only root property: ''CommandWindowSize''');
expect_error('props-3 Units word', 'set(0, ''Units'', ''furlongs'')', '', 'Bad value for root property: ''Units''');
expect_error('props-3 Format word', 'set(0, ''Format'', ''huge'')', '', 'Bad value for root property: ''Format''');
expect_error('props-3 text', 'set(0, ''Language'', 5)', '');
expect_error('props-3 depth', 'set(0, ''ScreenDepth'', -1)', '', 'Bad value for root property: ''ScreenDepth''');
expect_error('props-3 pixels per inch', 'set(0, ''ScreenPixelsPerInch'', 0)', '');
check('props-3 nothing changed', get(0, 'Units'), 'pixels');

% props-4: the root's defaults of root properties are refused, as for any
% root property; the font name of fixed-width text is kept.
expect_error('props-4 default', 'get(0, ''DefaultRootUnits'')', '', ...
             'Invalid default property for root property: ''DefaultRootUnits''');
check('props-4 fixed width font', get(0, 'FixedWidthFontName'), 'Courier');
set(0, 'FixedWidthFontName', 'DejaVu Sans Mono');
check('props-4 font set', get(0, 'FixedWidthFontName'), 'DejaVu Sans Mono');
