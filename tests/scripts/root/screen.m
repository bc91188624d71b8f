% The screen and the pointer as root properties: the stand-in's fixed
% screen is 1280 by 1024 pixels of depth 24 at 96 pixels per inch.

% screen-1: depth, and black and white as a depth of 1.
check('screen-1 depth', get(0, 'ScreenDepth'), 24);
set(0, 'BlackAndWhite', 'on');
check('screen-1 black and white', get(0, 'ScreenDepth'), 1);
set(0, 'BlackAndWhite', 'off');
check('screen-1 back', get(0, 'ScreenDepth'), 24);
set(0, 'ScreenDepth', 8);
check('screen-1 set', get(0, 'BlackAndWhite'), 'off');
set(0, 'ScreenDepth', 0);
check('screen-1 zero is the screen''s', get(0, 'ScreenDepth'), 24);

% screen-2: ScreenSize in the root's Units; a fresh value on every get.
check('screen-2 units', get(0, 'Units'), 'pixels');
check('screen-2 pixels', get(0, 'ScreenSize'), [1 1 1280 1024]);
set(0, 'Units', 'inches');
check('screen-2 inches', get(0, 'ScreenSize'), [0 0 1280/96 1024/96]);
set(0, 'Units', 'points');
check('screen-2 points', get(0, 'ScreenSize'), [0 0 960 768]);
set(0, 'Units', 'normalized');
check('screen-2 normalized', get(0, 'ScreenSize'), [0 0 1 1]);
set(0, 'Units', 'centimeters');
s = get(0, 'ScreenSize');
assert(abs(s(3) - 1280 / 96 / 0.39400016548006955) < 1e-9, 'screen-2 centimeters');
set(0, 'Units', 'characters');
s = get(0, 'ScreenSize');
assert(s(3) > 100 && s(3) < 400 && s(4) > 40 && s(4) < 120, 'screen-2 characters');
set(0, 'Units', 'pixels');
a = get(0, 'ScreenSize');
b = get(0, 'ScreenSize');
check('screen-2 the same twice', a, b);

% screen-3: PointerLocation in pixels reads back where it was put, in any
% units; PointerWindow is the root when no figure window is under it.
set(0, 'PointerLocation', [641 513]);
check('screen-3 pixels', get(0, 'PointerLocation'), [641 513]);
set(0, 'Units', 'inches');
check('screen-3 in inches', get(0, 'PointerLocation'), [640/96 512/96]);
set(0, 'PointerLocation', [1 2]);
check('screen-3 set in inches', get(0, 'PointerLocation'), [1 2]);
set(0, 'Units', 'pixels');
check('screen-3 where it went', get(0, 'PointerLocation'), [97 193]);
check('screen-3 pointer window', get(0, 'PointerWindow'), 0);
expect_error('screen-3 not finite', 'set(0, ''PointerLocation'', [NaN 1])', '', 'Values must be finite');
expect_error('screen-3 two values', 'set(0, ''PointerLocation'', [1 2 3])', '');
set(0, 'PointerLocation', [-1e12 1e12]);
p = get(0, 'PointerLocation');
check('screen-3 held at the screen''s edges', p, [1 1024]);
set(0, 'PointerLocation', p);
check('screen-3 what is read back is where it is', get(0, 'PointerLocation'), p);
set(0, 'PointerLocation', [2000 -5]);
check('screen-3 held at the other edges', get(0, 'PointerLocation'), [1280 1]);

% screen-4: pixels per inch: the screen in inches follows.
set(0, 'HideUndocumented', 'off');
check('screen-4 factory', get(0, 'ScreenPixelsPerInch'), 96);
set(0, 'ScreenPixelsPerInch', 128);
set(0, 'Units', 'inches');
check('screen-4 inches', get(0, 'ScreenSize'), [0 0 10 8]);
set(0, 'Units', 'pixels');
check('screen-4 the command window', get(0, 'CommandWindowSize'), [80 24]);
