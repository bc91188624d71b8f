% error(s) with an error structure: text fields raise, an empty message
% raises nothing, fields that are not text are refused.
expect_error('struct-1 raises', 'error(struct(''message'', ''it broke'', ''identifier'', ''kd:broke''))', ...
             'kd:broke', 'it broke');
error(struct('message', '', 'identifier', 'kd:none'));
error(struct('identifier', 'kd:none'));
expect_error('struct-2 numeric message', 'error(struct(''message'', 5))', 'VORMEL:invalidInput');
expect_error('struct-2 cell message', 'error(struct(''message'', {{''a''}}))', 'VORMEL:invalidInput');
expect_error('struct-2 numeric identifier', 'error(struct(''message'', ''m'', ''identifier'', 7))', ...
             'VORMEL:invalidInput');
