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
