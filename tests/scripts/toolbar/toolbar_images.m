% Tool images from CData: NaN pixels of the first plane show the factory
% uicontrol background; the tool's own CData is never changed.

f = figure;
tb = uitoolbar(f);
c = 0.25 * ones(16, 16, 3);
c(1, 1, 1) = NaN;
c(16, 2, 1) = NaN;
c(3, 3, 2) = 0.75;
p = uipushtool(tb, 'CData', c);
drawnow;
bars = ws_tool(f);
img = bars(2).Buttons(1).Image;
bg = get(0, 'FactoryUicontrolBackgroundColor');

% images-1: the NaN pixels take the background in all three planes.
check('images-1 size', size(img), [16 16 3]);
check('images-1 first NaN pixel', reshape(img(1, 1, :), 1, 3), bg);
check('images-1 second NaN pixel', reshape(img(16, 2, :), 1, 3), bg);
check('images-1 other pixels', [img(2, 2, 1), img(3, 3, 2), img(3, 3, 3)], [0.25 0.75 0.25]);
check('images-1 no NaN left', any(isnan(img(:))), false);

% images-2: the tool keeps its CData as set (the conversion was a copy).
kept = get(p, 'CData');
check('images-2 NaN kept', [isnan(kept(1, 1, 1)), isnan(kept(16, 2, 1))], [true true]);
check('images-2 values kept', kept(3, 3, 2), 0.75);

% images-3: CData without NaN is shown as it is and stays the tool's.
plain = 0.5 * ones(4, 6, 3);
set(p, 'CData', plain);
img = buttons(f);
check('images-3 shown', img(1).Image, plain);
check('images-3 kept', get(p, 'CData'), plain);
set(p, 'CData', uint8(255 * ones(2, 2, 3)));
img = buttons(f);
check('images-3 uint8 shown in 0..1', img(1).Image, ones(2, 2, 3));

% images-4: a toggle tool's image, and clearing one.
t = uitoggletool(tb, 'CData', c);
drawnow;
b = buttons(f);
check('images-4 toggle image', reshape(b(2).Image(1, 1, :), 1, 3), bg);
sets = b(2).ImageSets;
set(t, 'CData', []);
b = buttons(f);
check('images-4 cleared', [isempty(b(2).Image), b(2).ImageSets], [true, sets + 1]);

% images-5: a palette change makes the images again.
set(t, 'CData', c);
b = buttons(f);
before = [b.ImageSets];
set(f, 'Colormap', [0 0 0; 1 1 1]);
drawnow;
b = buttons(f);
check('images-5 made again', [b.ImageSets] - before, [1 1]);
close('all');

function b = buttons(fig)
    bars = ws_tool(fig);
    b = bars(2).Buttons;
end
