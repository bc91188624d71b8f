% A newplot that misbehaves when the root's UserData asks it to, so that
% plot_road.m can show what the plot commands do with its answer; else it
% gives the current axes, as the built-in one does for a fresh figure.
function h = newplot(ax)
    mode = get(0, 'UserData');
    if isequal(mode, 'no axes')
        h = 0;
    elseif isequal(mode, 'delete')
        delete(ax);
        h = [];
    else
        h = gca;
    end
end
